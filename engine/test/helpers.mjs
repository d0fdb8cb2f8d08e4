// Shared test fixtures: a real engine on a free loopback port with its own data folder, fake
// upstreams on loopback, a raw HTTP client that can send any Host header, and an SSE reader.
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { promises as fs } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { listen } from '../app.mjs';
import { log } from '../log.mjs';

log.quiet = true;

export const UNREACHABLE = 'http://127.0.0.1:9';

export async function startEngine(overrides = {}) {
  const dataDir = overrides.dataDir ?? await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-engine-'));
  const token = randomBytes(32).toString('hex');
  const engine = await listen({
    token, dataDir, keyring: 'off', edition: 'student',
    openrouterUrl: UNREACHABLE, googleFontsMetadataUrl: `${UNREACHABLE}/metadata`, googleFontsCssUrl: `${UNREACHABLE}/css2`,
    localModelUrl: '', fmBin: '', collectorUrl: '',
    ...overrides,
  });
  return { ...engine, token, dataDir };
}

export function raw(port, { method = 'GET', path: p = '/', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, method, path: p, headers, setHost: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, text: Buffer.concat(chunks).toString('utf8') }));
      res.on('error', reject);
    });
    req.on('error', reject);
    if (body !== undefined) req.write(body);
    req.end();
  });
}

// Calls the engine the way the page does: loopback host, the token, JSON in and out.
export async function api(engine, p, { method, body, headers = {}, signal } = {}) {
  const init = { method: method ?? (body === undefined ? 'GET' : 'POST'), headers: { 'x-typestead-token': engine.token, ...headers }, signal };
  if (body !== undefined) {
    init.body = typeof body === 'string' ? body : JSON.stringify(body);
    init.headers['content-type'] ??= 'application/json';
  }
  return fetch(`${engine.url}${p}`, init);
}

export async function json(engine, p, options) {
  const r = await api(engine, p, options);
  return { status: r.status, body: await r.json() };
}

export function parseSse(text) {
  return text.split('\n\n').filter((f) => f.trim() && !f.startsWith(':')).map((frame) => {
    let event = 'message';
    const data = [];
    for (const line of frame.split('\n')) {
      if (line.startsWith('event:')) event = line.slice(6).trim();
      else if (line.startsWith('data:')) data.push(line.slice(5).replace(/^ /, ''));
    }
    const joined = data.join('\n');
    let parsed = joined;
    try { parsed = JSON.parse(joined); } catch { /* token text stays text */ }
    return { event, data: parsed, raw: joined };
  });
}

export async function startFake(handler) {
  const requests = [];
  const server = http.createServer(async (req, res) => {
    const chunks = [];
    for await (const c of req) chunks.push(c);
    const text = Buffer.concat(chunks).toString('utf8');
    let body = null;
    try { body = text ? JSON.parse(text) : null; } catch { body = text; }
    const entry = { method: req.method, url: req.url, headers: req.headers, body, closed: null };
    requests.push(entry);
    res.on('close', () => { entry.closed = Date.now(); });
    try {
      await handler(req, res, entry);
    } catch {
      if (!res.headersSent) res.writeHead(500);
      res.end();
    }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    requests,
    close: () => new Promise((r) => { server.closeAllConnections(); server.close(() => r()); }),
  };
}

// A port that was free a moment ago, for tests that start the engine as a real process.
export async function freePort() {
  const srv = net.createServer();
  await new Promise((r) => srv.listen(0, '127.0.0.1', r));
  const { port } = srv.address();
  await new Promise((r) => srv.close(r));
  return port;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The fake model provider lives in its own module so browser tests and benchmarks share it.
import { startFakeProvider } from './fakes/fakeProvider.mjs';

export { startFakeProvider };

// Saves a key straight into the engine's key store, as if the user had pasted it.
export async function withKey(engine, key = 'sk-or-v1-0123456789abcdef0123456789abcdef') {
  const r = await json(engine, '/api/settings/model-key', { body: { key } });
  if (r.status !== 200) throw new Error(`key not saved: ${JSON.stringify(r.body)}`);
  return key;
}

// A fake provider and an engine that talks to it with a saved key: the set-up of most model tests.
export async function startKeyedEngine(overrides = {}) {
  const provider = await startFakeProvider();
  const engine = await startEngine({ openrouterUrl: provider.url, ...overrides });
  await withKey(engine);
  return { provider, engine, close: async () => { await engine.close(); await provider.close(); } };
}

// The engine as the shell runs it: its own process, output appended to <dataDir>/engine.log.
// wrap, when given, is a shell command line run before the engine replaces it (for a private
// mount namespace). stop() fails the test when the process-wide handler caught anything.
export async function spawnEngineProcess({ env = {}, dataDir, wrap = null } = {}) {
  const { spawn } = await import('node:child_process');
  const { openSync, closeSync, readFileSync } = await import('node:fs');
  const server = new URL('../server.mjs', import.meta.url).pathname;
  const dir = dataDir ?? await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-proc-'));
  const port = await freePort();
  const token = randomBytes(32).toString('hex');
  const logFile = path.join(dir, 'engine.log');
  const out = openSync(logFile, 'a');
  const childEnv = { ...process.env, PORT: String(port), TYPESTEAD_API_TOKEN: token, TYPESTEAD_DATA_DIR: dir, NODE_ENV: 'production', TYPESTEAD_KEYRING: 'off', TYPESTEAD_OPENROUTER_URL: UNREACHABLE, ...env };
  const child = wrap
    ? spawn('unshare', ['-m', 'sh', '-c', `${wrap} && exec "$0" "$1"`, process.execPath, server], { env: childEnv, stdio: ['ignore', out, out] })
    : spawn(process.execPath, [server], { env: childEnv, stdio: ['ignore', out, out] });
  closeSync(out);
  const url = `http://127.0.0.1:${port}`;
  let up = false;
  for (let i = 0; i < 200 && !up && child.exitCode === null; i++) {
    up = await fetch(`${url}/api/health`).then((r) => r.ok, () => false);
    if (!up) await sleep(50);
  }
  const readLog = () => { try { return readFileSync(logFile, 'utf8'); } catch { return ''; } };
  if (!up) { child.kill('SIGKILL'); throw new Error(`the engine did not start:\n${readLog()}`); }
  return {
    child, port, token, url, dataDir: dir, logFile, readLog,
    call: (p, body) => fetch(`${url}${p}`, body === undefined ? { headers: { 'x-typestead-token': token } } : { method: 'POST', headers: { 'x-typestead-token': token, 'content-type': 'application/json' }, body: JSON.stringify(body) }),
    async stop() {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await new Promise((r) => child.once('exit', r));
      }
      const text = readLog();
      if (/ error (uncaught|unhandled rejection):/.test(text)) throw new Error(`the engine's process-wide handler caught a fault:\n${text}`);
    },
  };
}
