// Start-up in the real window: the page knows the engine's address before its scripts run (and no
// frame inside it does), its first engine request is answered though it left before the engine
// was up, its first painted frame is the real frame, and the library scan still follows it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { launchShell } from './shell.mjs';

test('the page starts with the engine\'s address and paints the real frame first', async (t) => {
  const shell = await launchShell({ probe: 'startup.js' });
  t.after(() => shell.dispose());

  const [result] = await shell.waitFor((m) => m.kind === 'startup' || m.kind === 'error', 120000);
  assert.notEqual(result.kind, 'error', result.message);

  assert.equal(result.engine?.tokenLength, 64, 'the page was not given the engine\'s address');
  assert.equal(result.engine.frozen, true);
  assert.equal(result.sameAsBridge, true, 'the injected address is not the one the bridge answers');
  assert.equal(result.health, 200);
  assert.equal(result.answered, true, 'the app\'s first engine request was never answered');
  assert.equal(result.frameEngine, null, 'a frame inside the page was given the engine\'s address');

  assert.deepEqual(result.firstFrame, { emptyStage: true, begin: true, header: true, status: result.firstFrame.status, placeholders: 0 });
  assert.match(result.firstFrame.status, /reading your library/, 'the first frame does not say the library is on its way');
  assert.equal(result.scanned, true, `the library never filled after the first frame: "${result.status}"`);

  const { code } = await shell.quit('SIGTERM');
  assert.equal(code, 0);
  assert.doesNotMatch(shell.output(), /[0-9a-f]{64}/, 'the token appeared in the output');
});
