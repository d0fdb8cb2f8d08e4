// The library in the real window: the fonts of a throwaway font folder are listed, and a font
// installed through the bridge shows up after the folder watcher's event, without a restart.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { launchShell, processesWithEnv, repoRoot } from './shell.mjs';

test('the library lists the font folder and picks up an installed font', async (t) => {
  // A home of our own, so its font folder is both the one scanned and the install target.
  const home = mkdtempSync(join(tmpdir(), 'typestead-library-home-'));
  const fonts = join(home, '.local', 'share', 'fonts');
  mkdirSync(fonts, { recursive: true });
  copyFileSync(join(repoRoot, 'web', 'dist', 'fixtures', 'InstrumentSerif-Italic.ttf'), join(fonts, 'InstrumentSerif-Italic.ttf'));
  const shell = await launchShell({ probe: 'library.js', env: { HOME: home, TYPESTEAD_INSTALL_DIR: fonts } });
  t.after(async () => {
    await shell.dispose();
    for (const pid of processesWithEnv(`TYPESTEAD_DATA_DIR=${home}/`)) process.kill(pid, 'SIGKILL');
    rmSync(home, { recursive: true, force: true });
  });

  const [result] = await shell.waitFor((m) => m.kind === 'library' || m.kind === 'error', 120000);
  assert.notEqual(result.kind, 'error', result.message);
  assert.match(result.status, /typefaces? on file · native scan/);
  assert.deepEqual(result.serif.filter((f) => f.family === 'Instrument Serif'), [
    { family: 'Instrument Serif', style: 'Italic' },
  ]);
  // The row is set in its own face, which the page registered from the font's file.
  assert.ok(result.serifFace.ownFamily && result.serifFace.loaded, JSON.stringify(result.serifFace));
  assert.notEqual(result.serifFace.widths.own, result.serifFace.widths.standIn, JSON.stringify(result.serifFace));
  assert.deepEqual(result.chewyBefore, []);
  assert.equal(result.installed.installed_path, join(fonts, 'Chewy-Regular.ttf'));
  assert.deepEqual(result.chewyAfter, [{ family: 'Chewy', style: 'Regular' }]);
  await shell.quit();
});
