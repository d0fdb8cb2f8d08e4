// Engine benchmarks, each printed beside a reference run in the same process tree:
//   1. time to the first health answer after spawn, against `node -e` doing nothing;
//   2. SSE relay cost per token, against reading the fake provider's stream directly;
//   3. requests per second on an authenticated endpoint, against a bare node http server, with memory.
// Usage: node bench/engine.mjs [--quick]
import { spawn } from 'node:child_process';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { promises as fs } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { startFakeProvider } from '../engine/test/helpers.mjs';

const QUICK = process.argv.includes('--quick');
const SERVER = fileURLToPath(new URL('../engine/server.mjs', import.meta.url));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (n, d = 1) => n.toFixed(d);

async function freePort() {
  const srv = net.createServer();
  await new Promise((r) => srv.listen(0, '127.0.0.1', r));
  const { port } = srv.address();
  await new Promise((r) => srv.close(r));
  return port;
}

function probe(port) {
  return new Promise((resolve) => {
    const sock = net.connect(port, '127.0.0.1');
    let data = '';
    sock.on('connect', () => sock.write(`GET /api/health HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: close\r\n\r\n`));
    sock.on('data', (d) => { data += d; });
    sock.on('close', () => resolve(data.startsWith('HTTP/1.1 200')));
    sock.on('error', () => resolve(false));
  });
}

async function spawnEngine(env) {
  const port = await freePort();
  const dataDir = await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-bench-'));
  const token = 'bench-token-0123456789';
  const started = process.hrtime.bigint();
  const child = spawn(process.execPath, [SERVER], { env: { ...process.env, PORT: String(port), TYPESTEAD_API_TOKEN: token, TYPESTEAD_DATA_DIR: dataDir, NODE_ENV: 'production', TYPESTEAD_KEYRING: 'off', ...env }, stdio: 'ignore' });
  while (!(await probe(port))) await new Promise((r) => setTimeout(r, 2));
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  return { child, port, token, ms, stop: () => new Promise((r) => { child.once('exit', r); child.kill('SIGKILL'); }) };
}

async function startup(runs) {
  const floor = [];
  const engine = [];
  for (let i = 0; i < runs; i++) {
    const t = process.hrtime.bigint();
    await new Promise((r) => spawn(process.execPath, ['-e', ''], { stdio: 'ignore' }).once('exit', r));
    floor.push(Number(process.hrtime.bigint() - t) / 1e6);
    const e = await spawnEngine({});
    engine.push(e.ms);
    await e.stop();
  }
  return { floor: median(floor), engine: median(engine) };
}

async function readAll(url, init) {
  const r = await fetch(url, init);
  let bytes = 0;
  for await (const chunk of r.body) bytes += chunk.length;
  return bytes;
}

async function relay(tokens, runs) {
  const provider = await startFakeProvider();
  provider.state.behaviour = () => ({ tokens: Array.from({ length: tokens }, (_, i) => `w${i} `) });
  const e = await spawnEngine({ TYPESTEAD_OPENROUTER_URL: provider.url });
  const headers = { 'x-typestead-token': e.token, 'content-type': 'application/json' };
  await fetch(`http://127.0.0.1:${e.port}/api/settings/model-key`, { method: 'POST', headers, body: JSON.stringify({ key: 'sk-or-v1-benchbenchbenchbench' }) });
  const direct = [];
  const relayed = [];
  for (let i = 0; i < runs; i++) {
    let t = process.hrtime.bigint();
    await readAll(`${provider.url}/chat/completions`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ model: 'google/gemini-2.5-flash', stream: true }) });
    direct.push(Number(process.hrtime.bigint() - t) / 1e3 / tokens);
    t = process.hrtime.bigint();
    await readAll(`http://127.0.0.1:${e.port}/api/suggest`, { method: 'POST', headers, body: JSON.stringify({ brief: 'bench', library: [], model: 'google/gemini-2.5-flash' }) });
    relayed.push(Number(process.hrtime.bigint() - t) / 1e3 / tokens);
  }
  await e.stop();
  await provider.close();
  return { direct: median(direct), relayed: median(relayed) };
}

async function hammer(port, pathName, headers, seconds, concurrency) {
  const agent = new http.Agent({ keepAlive: true, maxSockets: concurrency });
  let done = 0;
  const until = Date.now() + seconds * 1000;
  const one = () => new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: pathName, headers, agent }, (res) => { res.resume(); res.on('end', resolve); }).on('error', reject);
  });
  await Promise.all(Array.from({ length: concurrency }, async () => {
    while (Date.now() < until) { await one(); done++; }
  }));
  agent.destroy();
  return done / seconds;
}

async function rssOf(pid) {
  try {
    const status = await fs.readFile(`/proc/${pid}/status`, 'utf8');
    return Number(/VmRSS:\s+(\d+)/.exec(status)[1]) / 1024;
  } catch { return NaN; }
}

async function throughput(seconds) {
  const bare = spawn(process.execPath, ['-e', `require('http').createServer((q,s)=>{const b=JSON.stringify({installed:false,app:null,version:null,running:false,scripting:'unavailable',reason:'x'});s.writeHead(200,{'content-type':'application/json','content-length':Buffer.byteLength(b)});s.end(b)}).listen(+process.argv[1],'127.0.0.1')`, String(await freePort())], { stdio: 'ignore' });
  const barePort = Number(bare.spawnargs.at(-1));
  while (!(await new Promise((r) => net.connect(barePort, '127.0.0.1').on('connect', function () { this.destroy(); r(true); }).on('error', () => r(false))))) await new Promise((r) => setTimeout(r, 5));
  const e = await spawnEngine({});
  const host = `127.0.0.1:${e.port}`;
  const rssBefore = await rssOf(e.child.pid);
  // Short alternating rounds, so a neighbour's load on this shared machine hits both sides alike.
  let engineRps = 0;
  let bareRps = 0;
  const rounds = Math.max(2, seconds * 2);
  for (let i = 0; i < rounds; i++) {
    engineRps += await hammer(e.port, '/api/indesign/status', { host, 'x-typestead-token': e.token }, 0.5, 16) / rounds;
    bareRps += await hammer(barePort, '/', { host: `127.0.0.1:${barePort}` }, 0.5, 16) / rounds;
  }
  const rssAfter = await rssOf(e.child.pid);
  const bareRss = await rssOf(bare.pid);
  await e.stop();
  bare.kill('SIGKILL');
  return { engineRps, bareRps, rssBefore, rssAfter, bareRss };
}

const s = await startup(QUICK ? 3 : 9);
console.log(`startup to first health answer   engine ${fmt(s.engine)} ms   node -e floor ${fmt(s.floor)} ms   ratio ${fmt(s.engine / s.floor, 2)}x`);
const r = await relay(QUICK ? 500 : 4000, QUICK ? 2 : 5);
console.log(`SSE relay per token              engine ${fmt(r.relayed, 2)} µs   fake provider direct ${fmt(r.direct, 2)} µs   ratio ${fmt(r.relayed / r.direct, 2)}x`);
const t = await throughput(QUICK ? 1 : 4);
console.log(`authenticated GET req/s          engine ${fmt(t.engineRps, 0)}   bare node http ${fmt(t.bareRps, 0)}   ratio ${fmt(t.engineRps / t.bareRps, 2)}x`);
console.log(`memory (RSS)                     engine ${fmt(t.rssBefore)} → ${fmt(t.rssAfter)} MB under load   bare node http ${fmt(t.bareRss)} MB   ratio ${fmt(t.rssAfter / t.bareRss, 2)}x`);
