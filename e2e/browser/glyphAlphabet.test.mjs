// The glyph editor's alphabet in Chromium: a side bearing and a kerning pair set by typing, stored,
// undone by their labels, and found in the exported font by fontTools and hb-shape; the page's own
// measure of the exported kerning says every pair came through.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { hbKerning, unitsPerEm } from '../judges/hbKerning.mjs';
import { openBareFrame } from './page.mjs';
import { openEditor, until } from './glyphPage.mjs';

const storedKind = (page, kind) => page.evaluate((k) => JSON.parse(localStorage.getItem(`typestead.glyph-${k}.__unbound`) ?? '{}'), kind);

test('a bearing and a pair set in the alphabet reach the exported font; back to automatic removes the pair', async (t) => {
  const { page, errors } = await openBareFrame(t);
  const editor = await openEditor(page);
  await editor.getByLabel('typeface name').fill('Pair Test');
  await editor.getByRole('button', { name: 'alphabet', exact: true }).click();
  const alphabet = editor.getByRole('region', { name: 'alphabet' });
  await alphabet.getByRole('button', { name: 'n', exact: true }).click();
  // The placeholder shows what automatic spacing gives, fitted in the worker.
  await until(async () => /^-?\d+ automatic$/.test((await alphabet.getByLabel('n left bearing').getAttribute('placeholder')) ?? ''), 'automatic bearing shown');

  await alphabet.getByLabel('n left bearing').fill('50');
  await until(async () => (await storedKind(page, 'metrics')).n?.lsb === 0.05, 'bearing stored');
  assert.equal(await editor.getByRole('button', { name: '↶ undo' }).getAttribute('title'), 'undo n left bearing 50');

  await alphabet.getByLabel('pair').fill('AV');
  await alphabet.getByLabel('kerning AV').fill('-40');
  await until(async () => (await storedKind(page, 'pairs')).AV === -0.04, 'pair stored');
  assert.equal(await editor.getByRole('button', { name: '↶ undo' }).getAttribute('title'), 'undo kerned AV -40');

  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 90000 }), editor.getByRole('button', { name: '↗ ttf' }).click()]);
  const dir = mkdtempSync(join(tmpdir(), 'glyph-alphabet-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const font = join(dir, download.suggestedFilename());
  await download.saveAs(font);
  const upem = unitsPerEm(font);
  assert.equal(Math.round(hbKerning(font, 'AV') * upem), Math.round(-0.04 * upem));
  // The page measured every kerned pair of the written face with its own text layout.
  const verdict = editor.locator('.glyph-kerning-verdict[data-phase="done"]');
  await verdict.waitFor({ timeout: 60000 });
  assert.match(await verdict.textContent(), /^kerning checked by shaping: all \d+ pairs came through$/);
  const lsb = Number(execFileSync('/usr/bin/python3', ['-c', 'import sys; from fontTools.ttLib import TTFont; print(TTFont(sys.argv[1])["hmtx"]["n"][1])', font]).toString());
  assert.ok(Math.abs(lsb - 0.05 * upem) <= 1, `n's left side bearing ${lsb}`);

  await alphabet.getByRole('button', { name: 'AV back to automatic' }).click();
  await until(async () => !('AV' in (await storedKind(page, 'pairs'))), 'pair back to automatic');
  assert.equal(await editor.getByRole('button', { name: '↶ undo' }).getAttribute('title'), 'undo AV back to automatic');
  assert.deepEqual(errors, []);
});
