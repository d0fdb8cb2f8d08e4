// The mentor in the real window, killed outright (SIGKILL) while an answer streams: reopened on the
// same home folder, it shows the question and what had arrived, marked unfinished.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, mkdirSync, writeFileSync } from 'node:fs';
import { rm } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';

import { launchShell, repoRoot } from './shell.mjs';
import { startFakeProvider } from '../../engine/test/fakes/fakeProvider.mjs';

const KEY = 'sk-or-v1-window0kill0key0000000000000000000001234';
const shots = join(repoRoot, 'build', 'e2e');
mkdirSync(shots, { recursive: true });

/** The key where the engine keeps it when no keyring answers: the data folder's secrets file. */
function saveKey(home) {
  const secrets = join(home, '.local', 'share', 'app.typestead.student', 'secrets');
  mkdirSync(secrets, { recursive: true, mode: 0o700 });
  chmodSync(secrets, 0o700);
  writeFileSync(join(secrets, 'openrouter-key'), `${KEY}\n`, { mode: 0o600 });
}

test('killed mid-answer, the app reopens with the question and the answer so far, unfinished', async (t) => {
  const provider = await startFakeProvider();
  t.after(() => provider.close());
  const slow = { text: 'partial '.repeat(200), tokenChars: 8, delayMs: 150 };
  provider.state.behaviour = () => slow;
  const env = { TYPESTEAD_OPENROUTER_URL: provider.url, TYPESTEAD_KEYRING: 'off' };

  const first = await launchShell({ probe: 'mentor-kill.js', env, prepare: async (home) => saveKey(home) });
  let second = null;
  t.after(async () => {
    if (second) await second.dispose();
    else await first.dispose();
  });
  const [streaming] = await first.waitFor((m) => m.kind === 'streaming' || m.kind === 'error', 150000);
  assert.equal(streaming.kind, 'streaming', streaming.message);
  assert.equal(streaming.status, 'streaming');
  first.child.kill('SIGKILL');
  assert.equal((await first.exited).signal, 'SIGKILL');
  // Both upstream requests were still open when the app died.
  assert.equal(provider.chatRequests().length, 2);

  second = await launchShell({ probe: 'mentor-kill.js', env, home: first.home, prepare: (home) => rm(join(home, 'page-report.jsonl'), { force: true }) });
  const [reopened] = await second.waitFor((m) => m.kind === 'reopened' || m.kind === 'error', 150000);
  execFileSync('import', ['-window', 'root', join(shots, 'mentor-after-kill.png')]);
  assert.equal(reopened.kind, 'reopened', reopened.message);
  assert.match(reopened.question, /^Is my baseline right before I export\?/);
  assert.deepEqual(reopened.voices.map((v) => [v.name, v.status, v.error]), [
    ['the guide', 'failed', 'Typestead closed or reloaded while this answer was still arriving.'],
    ['the mentor', 'failed', 'Typestead closed or reloaded while this answer was still arriving.'],
  ]);
  assert.match(reopened.voices[0].text, /^(partial )+/);
  await second.quit();
});
