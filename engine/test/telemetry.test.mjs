import { test } from 'node:test';
import assert from 'node:assert/strict';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { startEngine, startFake, json, sleep } from './helpers.mjs';

const readLines = async (file) => (await fs.readFile(file, 'utf8')).trim().split('\n').map((l) => JSON.parse(l));

test('usage events are kept as JSON lines, capped and rotated', async () => {
  const engine = await startEngine({ telemetryMaxBytes: 2000 });
  try {
    for (let i = 0; i < 30; i++) {
      const r = await json(engine, '/api/telemetry/event', { body: { ts: 1700000000000 + i, kind: 'font-pick', detail: `Family ${i}`, route: '#/', appVersion: '0.1.0', extra: 'dropped' } });
      assert.equal(r.status, 202);
    }
    const dir = path.join(engine.dataDir, 'telemetry');
    const current = await readLines(path.join(dir, 'events.jsonl'));
    const older = await readLines(path.join(dir, 'events.jsonl.1'));
    assert.ok((await fs.stat(path.join(dir, 'events.jsonl'))).size <= 2000);
    assert.equal(current.at(-1).detail, 'Family 29');
    assert.ok(older.length > 0 && older.length + current.length < 30, 'the oldest events were dropped');
    assert.equal(current[0].extra, undefined, 'only the known fields are kept');
    assert.equal((await fs.readdir(dir)).filter((n) => n.startsWith('events')).length, 2);
  } finally { await engine.close(); }
});

test('a crash report answers an id and is stored; forwarding happens only with a collector', async () => {
  const collector = await startFake((req, res) => { res.writeHead(204); res.end(); });
  const quiet = await startEngine();
  const forwarding = await startEngine({ collectorUrl: `${collector.url}/collect` });
  try {
    const report = { survey: 'exporting a kit', lastActions: [{ ts: 1, kind: 'kit-export', detail: 'Inter', route: '#/' }], error: { name: 'TypeError', message: 'x is undefined', stack: 'at y' }, env: { userAgent: 'UA', platform: 'Linux', appVersion: '0.1.0 (dev)', inShell: true, route: '#/' } };
    const a = await json(quiet, '/api/crash-report', { body: report });
    assert.equal(a.status, 200);
    assert.match(a.body.id, /^[0-9a-f-]{36}$/);
    const stored = await readLines(path.join(quiet.dataDir, 'telemetry', 'crash-reports.jsonl'));
    assert.equal(stored[0].id, a.body.id);
    assert.equal(stored[0].env.inShell, true);
    assert.equal(stored[0].error.message, 'x is undefined');
    assert.equal(collector.requests.length, 0);

    const b = await json(forwarding, '/api/crash-report', { body: { ...report, kind: 'install-failure', installContext: { family: 'Inter', style: 'Bold', postscriptName: 'Inter-Bold', source: 'user' } } });
    assert.notEqual(b.body.id, a.body.id);
    await json(forwarding, '/api/telemetry/event', { body: { ts: 1, kind: 'library-open' } });
    for (let i = 0; i < 100 && collector.requests.length < 2; i++) await sleep(25);
    assert.deepEqual(collector.requests.map((r) => r.body.type).sort(), ['event', 'report']);
    assert.equal(collector.requests.find((r) => r.body.type === 'report').body.installContext.family, 'Inter');
  } finally { await quiet.close(); await forwarding.close(); await collector.close(); }
});
