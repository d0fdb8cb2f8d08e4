// The vision chat in the real window: a key saved through the page, a screen capture through the
// shell, and an answer streamed from the fake provider through the engine into the window.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { launchShell, repoRoot } from './shell.mjs';
import { startFakeProvider } from '../../engine/test/fakes/fakeProvider.mjs';

const KEY = 'sk-or-v1-window0test0key000000000000000000005678';
const ANSWER = 'The screen is set in Inter Tight, a compact grotesque. Pair it with a quiet serif for long reading.';
const shots = join(repoRoot, 'build', 'e2e');
mkdirSync(shots, { recursive: true });

/** Every file under a folder, with its text when it is small enough to search. */
function filesUnder(dir) {
  const out = [];
  for (const name of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, name.name);
    if (name.isDirectory()) out.push(...filesUnder(path));
    else if (name.isFile()) out.push(path);
  }
  return out;
}

test('capture screen and send: the provider receives a JPEG of the app, the answer streams into the window, the key stays in the secrets file', async (t) => {
  const provider = await startFakeProvider();
  t.after(() => provider.close());
  provider.script({ text: ANSWER, tokenChars: 6, firstTokenDelayMs: 300, delayMs: 120 });

  const shell = await launchShell({ probe: 'vision-capture.js', env: { TYPESTEAD_OPENROUTER_URL: provider.url, TYPESTEAD_KEYRING: 'off' } });
  t.after(() => shell.dispose());

  const [saved] = await shell.waitFor((m) => m.kind === 'key-saved' || m.kind === 'failed', 90000);
  assert.equal(saved.kind, 'key-saved', JSON.stringify(saved));
  assert.equal(saved.fieldValue, '', 'the key field is emptied after saving');
  const [answered] = await shell.waitFor((m) => m.kind === 'answered' || m.kind === 'failed', 90000);
  execFileSync('import', ['-window', 'root', join(shots, 'vision-answer.png')]);
  assert.equal(answered.kind, 'answered', JSON.stringify(answered));

  // The answer arrived in several steps and ended as the provider's words.
  assert.equal(answered.answer, ANSWER);
  assert.ok(answered.samples.filter((s) => s && s !== ANSWER).length >= 3, `the answer grew in steps: ${JSON.stringify(answered.samples)}`);

  // The provider got the brief with a JPEG of the screen, no side over 1600 px.
  const chat = provider.chatRequests().at(-1);
  const parts = chat.body.messages.flatMap((m) => (Array.isArray(m.content) ? m.content : []));
  const picture = parts.find((p) => p.type === 'image_url')?.image_url?.url ?? '';
  assert.match(picture, /^data:image\/jpeg;base64,/);
  const jpeg = Buffer.from(picture.split(',')[1], 'base64');
  assert.deepEqual([...jpeg.subarray(0, 3)], [0xff, 0xd8, 0xff]);
  const file = join(shots, 'vision-capture-sent.jpg');
  execFileSync('sh', ['-c', `cat > "${file}"`], { input: jpeg });
  const [width, height, colours] = execFileSync('identify', ['-format', '%w %h %k', file]).toString().trim().split(' ').map(Number);
  assert.ok(width > 0 && height > 0 && Math.max(width, height) <= 1600, `${width}×${height}`);
  assert.ok(colours > 50, `the capture shows the app (only ${colours} colours)`);

  // The key lives only in the data folder's secrets file, readable by the user alone.
  const secrets = join(shell.home, '.local', 'share', 'app.typestead.student', 'secrets', 'openrouter-key');
  assert.equal(readFileSync(secrets, 'utf8').trim(), KEY);
  assert.equal(statSync(secrets).mode & 0o777, 0o600);
  const holders = filesUnder(shell.home).filter((path) => {
    try {
      return readFileSync(path).includes(KEY);
    } catch {
      return false;
    }
  });
  assert.deepEqual(holders, [secrets]);
  assert.ok(!answered.storage.includes(KEY), 'the key is not in page storage');
  assert.ok(!shell.output().includes(KEY), 'the key is not in the shell output');

  // A PDF attached in the window: its page drawn in a worker at 1400 px across, its text in the brief.
  const [attached] = await shell.waitFor((m) => m.kind === 'pdf-attached' || m.kind === 'failed', 90000);
  assert.equal(attached.kind, 'pdf-attached', JSON.stringify(attached));
  assert.deepEqual([attached.type, attached.width, attached.height], ['image/jpeg', 1400, 2163]);
  assert.equal(attached.brief, '[from poster.pdf]\n[page 1]\nAnatomy of a letter', attached.notice);
});
