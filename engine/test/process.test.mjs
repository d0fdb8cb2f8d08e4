import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import os from 'node:os';
import path from 'node:path';
import { promises as fs } from 'node:fs';
import { startFakeProvider, sleep, freePort } from './helpers.mjs';

const SERVER = fileURLToPath(new URL('../server.mjs', import.meta.url));

test('the engine process never writes the key to its log or sends it back whole', async () => {
  const provider = await startFakeProvider();
  const dataDir = await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-proc-'));
  const port = await freePort();
  const token = 'proc-token-0123456789abcdef';
  const key = 'sk-or-v1-SECRETSECRETSECRET0123456789abcdef';
  const child = spawn(process.execPath, [SERVER], {
    env: { ...process.env, PORT: String(port), TYPESTEAD_API_TOKEN: token, TYPESTEAD_DATA_DIR: dataDir, NODE_ENV: 'production', TYPESTEAD_KEYRING: 'off', TYPESTEAD_OPENROUTER_URL: provider.url, TYPESTEAD_EDITION: 'student' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  const base = `http://127.0.0.1:${port}`;
  const headers = { 'x-typestead-token': token, 'content-type': 'application/json' };
  const answers = [];
  const call = async (p, body) => {
    const r = await fetch(`${base}${p}`, body === undefined ? { headers } : { method: 'POST', headers, body: JSON.stringify(body) });
    const text = await r.text();
    answers.push(text);
    return { status: r.status, text };
  };
  try {
    for (let i = 0; i < 100; i++) {
      try { if ((await fetch(`${base}/api/health`)).ok) break; } catch { /* not listening yet */ }
      await sleep(50);
    }
    assert.equal((await call('/api/settings/model-key', { key })).status, 200);
    provider.state.behaviour = () => ({ tokens: ['fine'] });
    await call('/api/suggest', { brief: `my key is ${key}`, library: [], model: 'google/gemini-2.5-flash' });
    provider.state.behaviour = () => ({ status: 401, message: `Key ${key} is not valid.` });
    await call('/api/suggest', { brief: 'again', library: [], model: 'google/gemini-2.5-flash' });
    await call('/api/models/status');
    await call('/api/models/test', { model: 'google/gemini-2.5-flash', live: true });
    await call('/api/health');
    await call('/api/settings/model-key', { key: `${key}!` });
    const sent = provider.requests.find((r) => r.url.endsWith('/chat/completions'));
    assert.equal(sent.headers.authorization, `Bearer ${key}`, 'the provider does get the key');
  } finally {
    child.kill('SIGTERM');
    await new Promise((r) => child.once('exit', r));
    await provider.close();
  }
  assert.ok(output.includes('POST /api/settings/model-key 200'), 'the log has the request lines');
  assert.ok(!output.includes(key), 'the key appeared in the log');
  assert.ok(!output.includes(key.slice(9)), 'part of the key appeared in the log');
  for (const a of answers) assert.ok(!a.includes(key.slice(9, -4)), `an answer carried the key: ${a.slice(0, 200)}`);
});

test('the engine refuses to start without a port and a token', async () => {
  const child = spawn(process.execPath, [SERVER], { env: { ...process.env, PORT: '', TYPESTEAD_API_TOKEN: '' }, stdio: ['ignore', 'ignore', 'pipe'] });
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  const code = await new Promise((r) => child.once('exit', r));
  assert.equal(code, 2);
  assert.match(err, /PORT and TYPESTEAD_API_TOKEN/);
});

test('a data folder that cannot be created does not stop the engine from answering', async () => {
  const blocker = path.join(await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-blocked-')), 'file');
  await fs.writeFile(blocker, 'not a folder');
  const port = await freePort();
  const child = spawn(process.execPath, [SERVER], { env: { ...process.env, PORT: String(port), TYPESTEAD_API_TOKEN: 't0ken-t0ken', TYPESTEAD_DATA_DIR: path.join(blocker, 'data'), TYPESTEAD_KEYRING: 'off' }, stdio: 'ignore' });
  try {
    let health = null;
    for (let i = 0; i < 100 && !health; i++) {
      try { health = await fetch(`http://127.0.0.1:${port}/api/health`); } catch { await sleep(50); }
    }
    assert.equal(health.status, 200);
    const r = await fetch(`http://127.0.0.1:${port}/api/crash-report`, { method: 'POST', headers: { 'x-typestead-token': 't0ken-t0ken', 'content-type': 'application/json' }, body: '{}' });
    assert.equal(r.status, 500);
    assert.ok((await r.json()).message.length > 10);
  } finally {
    child.kill('SIGKILL');
    await new Promise((r) => child.once('exit', r));
  }
});
