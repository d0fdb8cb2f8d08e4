// Does one request freeze the engine? Health latency (p50, p99) while the worst legitimate request
// of each heavy route, at its body limit, is served over and over, against health alone on the same
// engine. Goal: loaded p99 at most twice the reference.
// Usage: node bench/engine-loop.mjs [--quick]
import { spawn } from 'node:child_process';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { promises as fs } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { freePort } from '../engine/test/helpers.mjs';

const QUICK = process.argv.includes('--quick');
const SECONDS = QUICK ? 1.5 : 4;
const SERVER = fileURLToPath(new URL('../engine/server.mjs', import.meta.url));
const MB = 1024 * 1024;

async function startEngine() {
  const port = await freePort();
  const dataDir = await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-bench-loop-'));
  const token = 'bench-loop-token-0123456789';
  const child = spawn(process.execPath, [SERVER], { env: { ...process.env, PORT: String(port), TYPESTEAD_API_TOKEN: token, TYPESTEAD_DATA_DIR: dataDir, NODE_ENV: 'production', TYPESTEAD_KEYRING: 'off', TYPESTEAD_OPENROUTER_URL: 'http://127.0.0.1:9', TYPESTEAD_EDITION: 'student' }, stdio: 'ignore' });
  for (;;) {
    if (await fetch(`http://127.0.0.1:${port}/api/health`).then((r) => r.ok, () => false)) break;
    await new Promise((r) => setTimeout(r, 20));
  }
  return { port, token, stop: () => new Promise((r) => { child.once('exit', r); child.kill('SIGKILL'); }) };
}

const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });

function healthOnce(port) {
  return new Promise((resolve, reject) => {
    const t = process.hrtime.bigint();
    http.get({ host: '127.0.0.1', port, path: '/api/health', agent }, (res) => {
      res.resume();
      res.on('end', () => resolve(Number(process.hrtime.bigint() - t) / 1e6));
    }).on('error', reject);
  });
}

async function sampleHealth(port, seconds) {
  const until = Date.now() + seconds * 1000;
  const samples = [];
  while (Date.now() < until) {
    samples.push(await healthOnce(port));
    await new Promise((r) => setTimeout(r, 2));
  }
  samples.sort((a, b) => a - b);
  const at = (q) => samples[Math.min(samples.length - 1, Math.floor(q * samples.length))];
  return { n: samples.length, p50: at(0.5), p99: at(0.99) };
}

// Bodies just under each route's limit, shaped for the most work the engine will accept.
function worstBodies() {
  const families = [];
  let size = 0;
  for (let i = 0; size < 15 * MB; i++) {
    const face = { id: `/fonts/f${i}.ttf#0`, family: `Family ${i % 16000}`, style: `Style ${Math.floor(i / 16000)}` };
    size += JSON.stringify(face).length + 1;
    families.push(face);
  }
  const points = (n, k) => Array.from({ length: n }, (_, i) => ({ x: Math.cos(i + k) * i / n, y: Math.sin(i + k) * i / n }));
  const strokes = [];
  for (let k = 0; JSON.stringify(strokes).length < 3.5 * MB; k++) strokes.push({ size: 0.02, points: points(5000, k) });
  return [
    ['/api/suggest', { brief: 'a calm book cover', library: families, model: 'google/gemini-2.5-flash' }],
    ['/api/sketch-refine', { letter: 'a', strokes, canvasSize: { w: 1, h: 1 } }],
    ['/api/student/approved-on-mac', { families: Array.from({ length: 20000 }, (_, i) => `Installed Family Number ${i}`) }],
    ['/api/crash-report', { kind: 'crash', lastActions: Array.from({ length: 50 }, (_, i) => ({ ts: i, kind: 'click', detail: 'x'.repeat(200) })), error: { stack: 'y'.repeat(480000) } }],
  ].map(([p, body]) => [p, JSON.stringify(body)]);
}

const failures = [];

async function hammer(port, token, bodies, stop) {
  const counts = {};
  await Promise.all(bodies.map(async ([p, body]) => {
    counts[p] = 0;
    while (!stop.done) {
      try {
        const r = await fetch(`http://127.0.0.1:${port}${p}`, { method: 'POST', headers: { 'x-typestead-token': token, 'content-type': 'application/json' }, body });
        await r.arrayBuffer();
        if (r.ok) counts[p] += 1; else failures.push(`${p} ${r.status}`);
      } catch (err) {
        failures.push(`${p} ${err.cause?.code ?? err.message}`);
      }
    }
  }));
  return counts;
}

const engine = await startEngine();
try {
  const bodies = worstBodies();
  await sampleHealth(engine.port, 0.3); // warm-up
  const alone = await sampleHealth(engine.port, SECONDS);
  const fmt = (n) => n.toFixed(2);
  const under = async (list) => {
    const stop = { done: false };
    const load = hammer(engine.port, engine.token, list, stop);
    const loaded = await sampleHealth(engine.port, SECONDS);
    stop.done = true;
    return { loaded, counts: await load };
  };
  // Each route alone first, so the line that breaks the goal names its route.
  for (const body of bodies) {
    const { loaded, counts } = await under([body]);
    console.log(`health p99 ms   beside ${body[0].padEnd(30)} ${fmt(loaded.p99)}   alone ${fmt(alone.p99)}   ratio ${fmt(loaded.p99 / alone.p99)}x   (${counts[body[0]]} served)`);
  }
  const { loaded, counts } = await under(bodies);
  console.log(`health p50 ms   beside all of them together       ${fmt(loaded.p50)}   alone ${fmt(alone.p50)}   ratio ${fmt(loaded.p50 / alone.p50)}x`);
  console.log(`health p99 ms   beside all of them together       ${fmt(loaded.p99)}   alone ${fmt(alone.p99)}   ratio ${fmt(loaded.p99 / alone.p99)}x   (goal ≤ 2x)`);
  if (failures.length) console.log(`failed heavy requests: ${[...new Set(failures)].join(', ')}`);
  console.log(`samples         ${loaded.n} under load, ${alone.n} alone; heavy requests served: ${Object.entries(counts).map(([p, n]) => `${p} ${n}`).join(', ')}`);
} finally {
  agent.destroy();
  await engine.stop();
}
