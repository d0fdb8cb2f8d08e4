// A library face read in the glyph editor (in a worker, from the uploaded bytes): its measurement,
// its licence, the dials set from it; the assistant answers through the real engine and its chip
// says who answered.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { test } from 'node:test';
import { openBareFrame } from './page.mjs';
import { engineKey } from './visionPage.mjs';

const FACE = '/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf';

test('a bound face is read, seeds the dials, and the assistant answers', { skip: !existsSync(FACE) && 'fonts-liberation2 is not installed' }, async (t) => {
  // Without a model key the engine answers by its craft rules, whatever earlier tests saved.
  await engineKey('');
  const { page, errors } = await openBareFrame(t, { skipAccess: false });
  await page.getByLabel('upload font files').setInputFiles([{ name: 'LiberationSerif-Regular.ttf', mimeType: 'font/ttf', buffer: readFileSync(FACE) }]);
  await page.keyboard.press('/');
  const drawer = page.getByLabel('Library', { exact: true });
  await drawer.getByRole('searchbox').fill('Liberation');
  await page.waitForFunction(() => document.querySelectorAll('.font-row').length === 1);
  await drawer.locator('.font-row-pick').first().click();
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: 'glyphs' }).click();
  const editor = page.getByRole('dialog', { name: 'Glyph editor' });
  await editor.waitFor();

  const panel = editor.getByLabel('typeface reading');
  await panel.getByRole('button', { name: 'read this typeface' }).click();
  await editor.locator('.glyph-typeface[data-reading="ready"]').waitFor({ timeout: 60_000 });
  const summary = await panel.locator('.glyph-typeface-summary').textContent();
  assert.match(summary, /^Measured from its outlines: x-height 70% of the capitals, stems \d+\.\d% of the em, thick strokes 2\.\d times the thin, bracketed serifs\.$/);
  assert.match(await panel.locator('.glyph-licence summary').textContent(), /licence · ofl · a changed copy may be exported/);

  const weightBefore = Number(await editor.getByLabel('weight', { exact: true }).inputValue());
  await panel.getByRole('button', { name: /set the dials to/ }).click();
  assert.equal(await editor.getByLabel('terminal', { exact: true }).inputValue(), 'serif');
  const seeded = Number(await editor.getByLabel('weight', { exact: true }).inputValue());
  assert.notEqual(seeded, weightBefore);

  const assistant = editor.getByLabel('assistant');
  await assistant.getByTestId('assistant-chip').filter({ hasNotText: 'checking…' }).waitFor();
  await assistant.getByLabel('tell the assistant').fill('much bolder');
  await assistant.getByRole('button', { name: 'send' }).click();
  await page.waitForFunction((w) => Number(document.querySelector('input[aria-label="weight"]').value) > w, seeded);
  // After the full pass the chip names who answered the turn, not the service status.
  await page.waitForFunction(() => document.querySelector('[data-testid="assistant-chip"]').textContent === 'craft rules');
  const said = await assistant.locator('.glyph-turn.is-assistant').allTextContents();
  assert.equal(said.length, 3);
  assert.match(said[0], /^coach · Read LiberationSerif-Regular\. Measured from its outlines: /);
  assert.match(said[1], /^coach · Back to LiberationSerif-Regular\. I read the x-height, weight, contrast.* from LiberationSerif-Regular's own outlines\./);
  assert.match(said[2], /^craft rules · /);
  assert.deepEqual(errors, []);
});
