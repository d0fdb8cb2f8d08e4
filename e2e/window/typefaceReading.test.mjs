// A typeface read in the real window: Liberation Serif picked from the native library, its letters
// read in the glyph editor, made heavier under a new name and exported; the file saved is a sound
// font (ots-sanitize, fontTools, FreeType) carrying the licence's names and the face's own kerning.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { hbKerning } from '../judges/hbKerning.mjs';
import { launchShell, repoRoot } from './shell.mjs';

const FACE = '/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf';
const JUDGE = join(repoRoot, 'web', 'kit', 'fixtures', 'judge.py');

test('a changed copy of a bound typeface exports from the real window', { skip: !existsSync(FACE) && 'fonts-liberation2 is not installed' }, async (t) => {
  const shell = await launchShell({ probe: 'typeface-reading.js' });
  t.after(async () => {
    await shell.dispose();
    rmSync(shell.home, { recursive: true, force: true });
  });
  const [read] = await shell.waitFor((m) => m.kind === 'read' || m.kind === 'error', 180000);
  assert.equal(read.kind, 'read', read.message);
  assert.match(read.summary, /^Measured from its outlines: .*bracketed serifs\.$/);
  assert.match(read.licence, /licence · ofl · a changed copy may be exported/);

  const [saved] = await shell.waitFor((m) => m.kind === 'saved' || m.kind === 'error', 180000);
  assert.equal(saved.kind, 'saved', saved.message);
  assert.match(saved.text, /^✓ saved · \d+ glyphs/);

  const files = readdirSync(shell.home).filter((f) => f.endsWith('.ttf'));
  assert.equal(files.length, 1, files.join(', '));
  const path = join(shell.home, files[0]);
  const ots = spawnSync('ots-sanitize', [path, '/dev/null'], { encoding: 'utf8' });
  assert.equal(ots.status, 0, ots.stdout + ots.stderr);
  const check = JSON.parse(execFileSync('/usr/bin/python3', [JUDGE, 'check', path], { encoding: 'utf8' }));
  assert.ok(check.wholeFileChecksumOk);
  assert.equal(check.freetype.failedGlyphs, 0);
  const names = Object.fromEntries(check.names.filter((n) => n.platform === 3).map((n) => [n.id, n.text]));
  assert.equal(names[16] ?? names[1], 'Liberty Serif');
  assert.match(names[0], /Changed in Typestead from Liberation Serif\.$/);
  assert.ok(hbKerning(path, 'Ta') < -0.02);
});
