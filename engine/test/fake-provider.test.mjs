// The fake model provider other suites lean on: run as its own process, scripted through its
// control endpoint, and read by the engine as a real provider would be.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { startKeyedEngine, api, parseSse, freePort } from './helpers.mjs';

const FAKE = fileURLToPath(new URL('./fakes/fakeProvider.mjs', import.meta.url));

async function spawnFake(args) {
  const child = spawn(process.execPath, [FAKE, ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [url] = await once(createInterface({ input: child.stdout }), 'line');
  return { child, url, stop: async () => { child.kill('SIGTERM'); await once(child, 'exit'); } };
}

const post = (url, body) => fetch(url, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });

function dataLines(text) {
  return text.split('\n').filter((l) => l.startsWith('data: ')).map((l) => l.slice(6));
}

let fake;
before(async () => { fake = await spawnFake(['--port', String(await freePort())]); });
after(() => fake.stop());

test('as a process it prints its URL, follows scripted plans in order and logs requests', async () => {
  assert.match(fake.url, /^http:\/\/127\.0\.0\.1:\d+$/);
  await post(`${fake.url}/__fake/reset`, {});
  await post(`${fake.url}/__fake/script`, { plans: [{ status: 429, retryAfter: 7, message: 'Slow down.' }, { text: 'abcdefgh', finish: 'length', usage: { prompt_tokens: 3, completion_tokens: 2 } }] });

  const busy = await post(`${fake.url}/api/v1/chat/completions`, { model: 'm', stream: true });
  assert.equal(busy.status, 429);
  assert.equal(busy.headers.get('retry-after'), '7');
  assert.equal((await busy.json()).error.message, 'Slow down.');

  const ok = await post(`${fake.url}/api/v1/chat/completions`, { model: 'm', stream: true, messages: [] });
  const lines = dataLines(await ok.text());
  assert.equal(lines.at(-1), '[DONE]');
  const frames = lines.slice(0, -1).map((l) => JSON.parse(l));
  assert.equal(frames.map((f) => f.choices[0].delta.content ?? '').join(''), 'abcdefgh');
  assert.equal(frames.at(-1).choices[0].finish_reason, 'length');
  assert.deepEqual(frames.at(-1).usage, { prompt_tokens: 3, completion_tokens: 2 });

  const log = await (await fetch(`${fake.url}/__fake/requests`)).json();
  assert.deepEqual(log.requests.map((r) => r.url), ['/api/v1/chat/completions', '/api/v1/chat/completions']);
});

test('a plan can cut a JSON line in half and send malformed lines', async () => {
  await post(`${fake.url}/__fake/script`, { malformed: ['data: {not json'], tokens: ['one', 'two'], cutAfter: 1, cutMidLine: true });
  const r = await post(`${fake.url}/chat/completions`, { model: 'm', stream: true });
  let text = '';
  try { for await (const c of r.body) text += Buffer.from(c).toString(); } catch { /* the cut */ }
  const lines = dataLines(text);
  assert.equal(lines[0], '{not json');
  assert.equal(JSON.parse(lines[1]).choices[0].delta.content, 'one');
  assert.throws(() => JSON.parse(lines[2]), 'the last line stops in the middle');
  assert.ok(!text.includes('[DONE]'));
});

test('the OpenAI-compatible mode lists local models, asks no key and answers without streaming too', async () => {
  const local = await spawnFake(['--port', String(await freePort()), '--mode', 'openai']);
  try {
    const models = await (await fetch(`${local.url}/v1/models`)).json();
    assert.deepEqual(models.data.map((m) => [m.id, m.object]), [['llama-local', 'model']]);
    assert.equal((await fetch(`${local.url}/v1/key`)).status, 404);
    await post(`${local.url}/__fake/models`, { ids: [], status: 503 });
    assert.equal((await fetch(`${local.url}/v1/models`)).status, 503, 'a server still loading its model');
    await post(`${local.url}/__fake/default`, { text: 'plain answer' });
    const whole = await (await post(`${local.url}/v1/chat/completions`, { model: 'llama-local', messages: [] })).json();
    assert.equal(whole.choices[0].message.content, 'plain answer');
  } finally { await local.stop(); }
});

test('the engine reassembles characters split across writes and skips malformed lines', async () => {
  const setup = await startKeyedEngine();
  try {
    const answer = 'Café naïve — “quoted” ✓ 字体 🙂 fine.';
    setup.provider.script({ text: answer, chunkBytes: 3, malformed: ['data: {oops', 'data: [1,'] });
    const r = await api(setup.engine, '/api/suggest', { body: { brief: 'x', library: [], model: 'google/gemini-2.5-flash' } });
    const frames = parseSse(await r.text());
    assert.equal(frames.filter((f) => f.event === 'token').map((f) => f.raw).join(''), answer);
    assert.equal(frames.at(-1).event, 'complete');
  } finally { await setup.close(); }
});
