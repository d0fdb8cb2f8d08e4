// The crash screen in the real window: a report sent from the page crosses to the engine (its own
// origin, credentials included) and lands in the engine's crash-report file and log.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { launchShell } from './shell.mjs';

test('a crash report sent from the crash screen reaches the engine and is stored', async (t) => {
  const shell = await launchShell({ probe: 'crash-report.js' });
  t.after(() => shell.dispose());
  const [outcome] = await shell.waitFor((m) => m.kind === 'sent');
  assert.equal(outcome.sent, true, `the page did not report the report sent: ${outcome.text}`);
  const id = outcome.text.match(/Report id: ([0-9a-f-]{36})\./)?.[1];
  assert.ok(id, `no report id on the screen: ${outcome.text}`);

  const data = join(shell.home, '.local', 'share', 'app.typestead.student');
  const stored = (await readFile(join(data, 'telemetry', 'crash-reports.jsonl'), 'utf8')).trim().split('\n').map((line) => JSON.parse(line));
  assert.equal(stored.length, 1);
  const [record] = stored;
  assert.equal(record.id, id);
  assert.equal(record.error.name, 'Error');
  assert.equal(record.error.message, 'window probe crash 5e1f');
  assert.equal(record.survey, 'checking that reports arrive');
  assert.equal(record.env.inShell, true);
  const log = await readFile(join(data, 'engine.log'), 'utf8');
  assert.match(log, /POST \/api\/crash-report 200 \d+ms/);
});
