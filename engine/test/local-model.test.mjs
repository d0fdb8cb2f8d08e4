import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import os from 'node:os';
import path from 'node:path';
import { promises as fs } from 'node:fs';
import { startEngine, api, json, parseSse } from './helpers.mjs';

// A stand-in for the on-device companion: "status" reports its state, "respond" reads the
// request on standard input and writes the answer text.
async function companion(script) {
  const dir = await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-fm-'));
  const file = path.join(dir, 'typestead-fm');
  await fs.writeFile(file, `#!/bin/sh\n${script}\n`, { mode: 0o755 });
  return file;
}

let ready;
let broken;
before(async () => {
  ready = await companion(`case "$1" in
  status) echo '{"state":"ready","reason":"Apple Intelligence is on."}';;
  respond) cat > /dev/null; printf 'Inter stays calm.\\n'; printf 'PICKS: {"suggestions":[{"family":"Inter","style":"Regular","reason":"calm","role":"solo"}]}';;
esac`);
  broken = await companion(`case "$1" in
  status) echo 'Apple Intelligence is turned off in System Settings.' >&2; exit 1;;
  respond) cat > /dev/null; echo 'Apple Intelligence is turned off in System Settings.' >&2; exit 1;;
esac`);
});

const library = [{ id: 'a#0', family: 'Inter', style: 'Regular' }];

test('the companion answers suggestions as the local model, without a key', async () => {
  const engine = await startEngine({ fmBin: ready });
  try {
    const status = await json(engine, '/api/models/status');
    assert.equal(status.body.local.state, 'ready');
    assert.equal(status.body.models['apple/on-device'].state, 'works');
    assert.equal((await json(engine, '/api/health')).body.localModel.usable, true);
    const r = await api(engine, '/api/suggest', { body: { brief: 'calm', library, model: 'apple/on-device' } });
    const frames = parseSse(await r.text());
    assert.equal(frames.filter((f) => f.event === 'token').map((f) => f.raw).join(''), 'Inter stays calm.\n');
    const complete = frames.at(-1);
    assert.equal(complete.event, 'complete');
    assert.equal(complete.data.local, true);
    assert.deepEqual(complete.data.suggestions.suggestions.map((p) => p.family), ['Inter']);
  } finally { await engine.close(); }
});

test('a companion that cannot run reports the reason as unavailable', async () => {
  const engine = await startEngine({ fmBin: broken });
  try {
    const status = await json(engine, '/api/models/status');
    assert.equal(status.body.local.state, 'unavailable');
    assert.match(status.body.local.reason, /turned off/);
    const r = await api(engine, '/api/suggest', { body: { brief: 'calm', library, model: 'apple/on-device' } });
    const [error] = parseSse(await r.text());
    assert.equal(error.event, 'error');
    assert.equal(error.data.code, 'local_unavailable');
    assert.match(error.data.message, /turned off/);
  } finally { await engine.close(); }
});

test('without a companion or a local server the local model is unavailable with a reason', async () => {
  const engine = await startEngine();
  try {
    const r = await api(engine, '/api/suggest', { body: { brief: 'calm', library, model: 'apple/on-device' } });
    const [error] = parseSse(await r.text());
    assert.equal(error.data.code, 'local_unavailable');
    assert.ok(error.data.message.length > 20);
  } finally { await engine.close(); }
});
