import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { startEngine, startFakeProvider, json, api, UNREACHABLE } from './helpers.mjs';

let provider;
before(async () => { provider = await startFakeProvider(); });
after(() => provider.close());

const KEY = 'sk-or-v1-aaaabbbbccccddddeeeeffff00001111';

test('the catalogue is curated for the edition, with a default and the local model', async () => {
  const engine = await startEngine();
  try {
    const { status, body } = await json(engine, '/api/models');
    assert.equal(status, 200);
    assert.equal(body.edition, 'student');
    assert.ok(body.models.some((m) => m.id === body.default));
    assert.ok(body.models.every((m) => m.editions.includes('student')), 'full-edition-only models are left out');
    const local = body.models.find((m) => m.id === 'apple/on-device');
    assert.equal(local.tier, 'local');
    for (const m of body.models) {
      for (const field of ['id', 'label', 'family', 'provider', 'tier', 'cost', 'input', 'recommended', 'editions']) assert.ok(field in m, `${m.id} lacks ${field}`);
    }
  } finally { await engine.close(); }
});

const keyCases = [
  ['works with credit left', { status: 200, body: { data: { limit: 10, limit_remaining: 7.5, is_free_tier: false } } }, { state: 'works', limitRemaining: 7.5, isFreeTier: false }],
  ['works on the free tier', { status: 200, body: { data: { limit: null, limit_remaining: null, is_free_tier: true } } }, { state: 'works', isFreeTier: true }],
  ['out of credits', { status: 200, body: { data: { limit: 5, limit_remaining: 0, is_free_tier: false } } }, { state: 'no_credits' }],
  ['payment required', { status: 402, body: { error: { message: 'Insufficient credits' } } }, { state: 'no_credits' }],
];
for (const [name, answer, expected] of keyCases) {
  test(`key status: ${name}`, async () => {
    provider.state.keyAnswer = { status: 200, body: { data: {} } };
    const engine = await startEngine({ openrouterUrl: provider.url });
    try {
      assert.equal((await json(engine, '/api/settings/model-key', { body: { key: KEY } })).status, 200);
      provider.state.keyAnswer = answer;
      const status = await json(engine, '/api/models/status');
      // The saved key's state is cached briefly; a fresh engine over the same data folder asks again.
      const fresh = await startEngine({ openrouterUrl: provider.url, dataDir: engine.dataDir });
      try {
        const { body } = await json(fresh, '/api/models/status');
        for (const [k, v] of Object.entries(expected)) assert.equal(body.key[k], v, k);
        assert.equal(body.local.state, 'unavailable');
        assert.ok(body.models['apple/on-device']);
        assert.equal(status.status, 200);
      } finally { await fresh.close(); }
    } finally { await engine.close(); }
  });
}

test('a rejected key is not saved; an unreachable provider leaves the key unknown', async () => {
  provider.state.keyAnswer = { status: 401, body: { error: { message: 'User not found.' } } };
  const engine = await startEngine({ openrouterUrl: provider.url });
  try {
    const r = await json(engine, '/api/settings/model-key', { body: { key: KEY } });
    assert.equal(r.status, 400);
    assert.equal(r.body.error, 'key_rejected');
    assert.equal(r.body.rejected, true);
    assert.equal((await json(engine, '/api/health')).body.hasKey, false);
  } finally { await engine.close(); }

  const offline = await startEngine({ openrouterUrl: UNREACHABLE });
  try {
    const r = await json(offline, '/api/settings/model-key', { body: { key: KEY } });
    assert.equal(r.status, 200);
    assert.equal(r.body.hasKey, true);
    assert.equal(r.body.key.state, 'unknown');
    const s = await json(offline, '/api/models/status');
    assert.equal(s.body.key.state, 'unknown');
    assert.match(s.body.key.reason, /could not be reached/);
  } finally { await offline.close(); }
});

test('the key is saved, replaced and removed, kept in a file only the user can read, and shown masked', async () => {
  provider.state.keyAnswer = { status: 200, body: { data: { limit_remaining: 3 } } };
  const engine = await startEngine({ openrouterUrl: provider.url });
  try {
    const saved = await json(engine, '/api/settings/model-key', { body: { key: KEY } });
    assert.equal(saved.body.ok, true);
    assert.equal(saved.body.key.masked, 'sk-o…1111');
    assert.ok(!JSON.stringify(saved.body).includes(KEY));
    const file = path.join(engine.dataDir, 'secrets', 'openrouter-key');
    assert.equal((await fs.stat(file)).mode & 0o777, 0o600);
    assert.equal(await fs.readFile(file, 'utf8'), KEY);

    const other = 'sk-or-v1-zzzzyyyyxxxxwwwwvvvvuuuu22223333';
    await json(engine, '/api/settings/model-key', { body: { key: other } });
    assert.equal(await fs.readFile(file, 'utf8'), other);
    assert.ok((await json(engine, '/api/models/status')).body.key.masked.endsWith('3333'));

    const removed = await json(engine, '/api/settings/model-key', { body: { key: '' } });
    assert.deepEqual([removed.body.ok, removed.body.hasKey], [true, false]);
    await assert.rejects(fs.stat(file));
    assert.equal((await json(engine, '/api/health')).body.hasKey, false);
    assert.equal((await json(engine, '/api/models/status')).body.key.state, 'none');
  } finally { await engine.close(); }
});

test('model tests: quick checks the key and the offer, live runs one tiny completion', async () => {
  provider.state.keyAnswer = { status: 200, body: { data: {} } };
  const engine = await startEngine({ openrouterUrl: provider.url });
  try {
    const noKey = await json(engine, '/api/models/test', { body: { model: 'google/gemini-2.5-flash' } });
    assert.equal(noKey.body.state, 'needs_key');
    await json(engine, '/api/settings/model-key', { body: { key: KEY } });

    provider.state.models = ['google/gemini-2.5-flash'];
    const calls = provider.requests.length;
    const quick = await json(engine, '/api/models/test', { body: { model: 'google/gemini-2.5-flash' } });
    assert.equal(quick.body.state, 'works');
    assert.equal(typeof quick.body.ms, 'number');
    assert.ok(!provider.requests.slice(calls).some((r) => r.url.endsWith('/chat/completions')), 'no model ran');

    const notOffered = await json(engine, '/api/models/test', { body: { model: 'anthropic/claude-sonnet-4' } });
    assert.equal(notOffered.body.state, 'not_found');

    provider.state.behaviour = () => ({ tokens: ['Ready'], served: 'google/gemini-2.5-flash-preview' });
    const live = await json(engine, '/api/models/test', { body: { model: 'google/gemini-2.5-flash', live: true } });
    assert.equal(live.body.state, 'works');
    assert.equal(live.body.servedModel, 'google/gemini-2.5-flash-preview');

    // A passing failure answers the standing state with the failure beside it, in the test's answer
    // and in the status alike: a busy minute does not make the model unpickable.
    for (const [plan, code] of [[{ status: 429, retryAfter: 30 }, 'rate_limited'], [{ status: 502 }, 'provider_unavailable']]) {
      provider.state.behaviour = () => plan;
      const busy = await json(engine, '/api/models/test', { body: { model: 'google/gemini-2.5-flash', live: true } });
      assert.equal(busy.body.state, 'works', code);
      assert.equal(busy.body.lastFailure.code, code);
      assert.ok(busy.body.lastFailure.reason.length > 0);
      assert.equal(busy.body.lastFailure.retryAfterSeconds, plan.retryAfter);
      const entry = (await json(engine, '/api/models/status')).body.models['google/gemini-2.5-flash'];
      assert.equal(entry.state, 'works', code);
      assert.deepEqual(entry.lastFailure, busy.body.lastFailure);
    }

    await json(engine, '/api/settings/model-key', { body: { key: '' } });
    assert.deepEqual(Object.keys((await json(engine, '/api/models/status')).body.models), ['apple/on-device'], 'results with the old key are forgotten');

    const unknown = await json(engine, '/api/models/test', { body: { model: 'nobody/nothing' } });
    assert.equal(unknown.status, 400);
    assert.equal(unknown.body.error, 'unknown_model');
  } finally {
    provider.state.models = ['google/gemini-2.5-flash', 'anthropic/claude-sonnet-4', 'meta-llama/llama-3.3-70b-instruct:free', 'deepseek/deepseek-chat-v3-0324'];
    await engine.close();
  }
});

test('the local model works through a configured OpenAI-compatible server', async () => {
  const engine = await startEngine({ localModelUrl: provider.url, localModelName: 'llama-local' });
  try {
    await json(engine, '/api/models/status');
    const health = await json(engine, '/api/health');
    assert.equal(health.body.localModel.usable, true);
    provider.state.behaviour = () => ({ tokens: ['fine'] });
    const t = await json(engine, '/api/models/test', { body: { model: 'apple/on-device', live: true } });
    assert.equal(t.body.state, 'works');
    const sent = provider.requests.filter((r) => r.url.endsWith('/chat/completions')).at(-1);
    assert.equal(sent.body.model, 'llama-local');
    assert.equal(sent.headers.authorization, undefined, 'the local server never sees the key');
  } finally { await engine.close(); }

  const none = await startEngine();
  try {
    const t = await json(none, '/api/models/test', { body: { model: 'apple/on-device' } });
    assert.equal(t.body.state, 'unavailable');
    assert.ok(t.body.reason.length > 10);
  } finally { await none.close(); }
});

test('free-until models count until the end of their day; editions filter the list', async () => {
  const { loadCatalogue } = await import('../models/catalogue.mjs');
  const dir = await fs.mkdtemp(path.join((await import('node:os')).tmpdir(), 'typestead-cat-'));
  const file = path.join(dir, 'models.json');
  await fs.writeFile(file, JSON.stringify({
    default: 'gone/model',
    models: [
      { id: 'today/model', cost: 'free-until', freeUntil: '2026-03-10', tier: 'limited', editions: ['student'] },
      { id: 'gone/model', cost: 'free-until', freeUntil: '2026-03-09', tier: 'limited', editions: ['student'] },
      { id: 'full/only', editions: ['full'], recommended: true },
      { id: 'plain/model', recommended: true, editions: ['student', 'full'] },
      { id: 'apple/on-device', editions: ['student'] },
    ],
  }));
  const lateToday = new Date('2026-03-10T23:59:00').getTime();
  const student = loadCatalogue({ file, edition: 'student' }).list(lateToday);
  assert.deepEqual(student.models.map((m) => m.id), ['today/model', 'plain/model', 'apple/on-device']);
  assert.equal(student.default, 'plain/model', 'an expired default falls back to the first recommended cloud model');
  assert.equal(student.models.find((m) => m.id === 'apple/on-device').tier, 'local');
  const nextDay = new Date('2026-03-11T00:00:01').getTime();
  assert.ok(!loadCatalogue({ file, edition: 'student' }).list(nextDay).models.some((m) => m.id === 'today/model'));
  const full = loadCatalogue({ file, edition: 'full' }).list(lateToday);
  assert.ok(full.models.some((m) => m.id === 'full/only'));
});

test('the mask shows at most four characters from each end and never more than a third', async () => {
  const { maskKey } = await import('../models/keystore.mjs');
  for (const [key, masked] of [
    ['sk-or-v1-0123456789abcdef0123456789abcdef', 'sk-o…cdef'],
    ['sk-or-v1-abcd', 'sk…cd'],
    ['abcdefghi', 'a…hi'],
    ['abcde', '••••'],
    ['', ''],
  ]) {
    assert.equal(maskKey(key), masked, key);
    const shown = masked.replace(/[…•]/g, '');
    assert.ok(shown.length <= Math.floor(key.length / 3), `${key} shows ${shown.length}`);
  }
});

test('keys that could never be sent, or are not keys, are refused at save with a reason', async () => {
  const engine = await startEngine({ openrouterUrl: provider.url });
  try {
    for (const [name, key] of [['Cyrillic letters', 'sk-or-v1-ключ0123456789abcdef'], ['an emoji', 'sk-or-v1-0123456789🙂abcdef'], ['a space inside', 'sk-or-v1-0123 456789'], ['too long', `sk-or-v1-${'a'.repeat(500)}`]]) {
      const r = await json(engine, '/api/settings/model-key', { body: { key } });
      assert.equal(r.status, 400, name);
      assert.equal(r.body.error, 'key_rejected', name);
      assert.ok(r.body.message.endsWith('paste it again.'), name);
    }
    assert.equal((await json(engine, '/api/health')).body.hasKey, false);
    assert.ok(!provider.requests.some((q) => q.url.endsWith('/key') && /ключ|🙂/.test(JSON.stringify(q.headers))));
  } finally { await engine.close(); }
});

test('overlapping saves all answer truthfully, the last one wins, and no temporary file is left', async () => {
  provider.state.keyAnswer = { status: 200, body: { data: {} } };
  const engine = await startEngine({ openrouterUrl: provider.url });
  try {
    const keys = Array.from({ length: 20 }, (_, i) => `sk-or-v1-overlap${String(i).padStart(2, '0')}abcdefabcdef0123`);
    const answers = await Promise.all(keys.map((key) => json(engine, '/api/settings/model-key', { body: { key } })));
    assert.deepEqual(answers.map((a) => a.status), keys.map(() => 200));
    const dir = path.join(engine.dataDir, 'secrets');
    assert.equal(await fs.readFile(path.join(dir, 'openrouter-key'), 'utf8'), keys.at(-1));
    assert.deepEqual(await fs.readdir(dir), ['openrouter-key']);
  } finally { await engine.close(); }
});

test('a secrets folder made earlier with loose rights is tightened', async () => {
  const engine = await startEngine({ openrouterUrl: provider.url });
  try {
    const dir = path.join(engine.dataDir, 'secrets');
    await fs.mkdir(dir, { mode: 0o755 });
    await fs.chmod(dir, 0o755);
    assert.equal((await json(engine, '/api/settings/model-key', { body: { key: KEY } })).status, 200);
    assert.equal((await fs.stat(dir)).mode & 0o777, 0o700);
  } finally { await engine.close(); }
});

test('a key the provider quotes back reaches no answer and no log line', async () => {
  // Not shaped like an OpenRouter key, so only the engine's knowledge of it can hide it.
  const key = 'tk-QUOTEDKEY-0123456789abcdefXYZ';
  const quoting = `key refused: Bearer ${key}.`;
  const lines = [];
  const { log } = await import('../log.mjs');
  const saved = { quiet: log.quiet, sink: log.sink };
  Object.assign(log, { quiet: false, sink: (_stream, line) => lines.push(line) });
  const engine = await startEngine({ openrouterUrl: provider.url });
  const answers = [];
  const keep = async (p, body) => {
    const r = await api(engine, p, body === undefined ? {} : { body });
    answers.push(await r.text());
  };
  try {
    // The key check refuses the key while quoting it, at save and later at a test and the status.
    provider.state.keyAnswer = { status: 401, body: { error: { message: quoting } } };
    await keep('/api/settings/model-key', { key });
    provider.state.keyAnswer = { status: 200, body: { data: {} } };
    await keep('/api/settings/model-key', { key });
    provider.state.keyAnswer = { status: 403, body: { error: { message: quoting } } };
    await keep('/api/models/test', { model: 'google/gemini-2.5-flash' });
    await keep('/api/models/status');
    provider.state.keyAnswer = { status: 200, body: { data: {} } };
    // Chat errors, before and inside the stream.
    for (const plan of [{ status: 401, message: quoting }, { status: 429, message: quoting }, { status: 500, message: quoting }, { tokens: ['Hi'], errorFrame: { code: 502, message: quoting } }]) {
      provider.state.behaviour = () => plan;
      await keep('/api/suggest', { brief: 'x', library: [], model: 'google/gemini-2.5-flash' });
      await keep('/api/models/test', { model: 'google/gemini-2.5-flash', live: true });
      await keep('/api/models/status');
    }
  } finally {
    provider.state.behaviour = null;
    provider.state.keyAnswer = { status: 200, body: { data: {} } };
    await engine.close();
    Object.assign(log, saved);
  }
  assert.ok(answers.some((a) => a.includes('[secret]')), 'the provider\'s words did come through, scrubbed');
  for (const text of [...answers, ...lines]) assert.ok(!text.includes(key.slice(3, -3)), `the key appeared in: ${text.slice(0, 300)}`);
});

test('when the provider gives no words for refusing a key, the reason is empty, not "{}" or the summary again', async () => {
  const engine = await startEngine({ openrouterUrl: provider.url });
  try {
    for (const [name, body] of [['an empty object', {}], ['an error without a message', { error: { code: 401 } }], ['an empty message', { error: { message: '' } }]]) {
      provider.state.keyAnswer = { status: 401, body };
      const r = await json(engine, '/api/settings/model-key', { body: { key: KEY } });
      assert.equal(r.status, 400, name);
      assert.equal(r.body.key.reason, '', name);
      assert.ok(r.body.message.length > 10, name);
    }
  } finally {
    provider.state.keyAnswer = { status: 200, body: { data: {} } };
    await engine.close();
  }
});
