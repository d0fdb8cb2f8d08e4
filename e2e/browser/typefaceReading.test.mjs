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

  // The bound face is read on opening; a new design takes its measured dials.
  const panel = editor.getByLabel('typeface reading');
  await editor.locator('.glyph-typeface[data-reading="ready"]').waitFor({ timeout: 60_000 });
  const summary = await panel.locator('.glyph-typeface-summary').textContent();
  assert.match(summary, /^Measured from its outlines: x-height 70% of the capitals, stems \d+\.\d% of the em, thick strokes 2\.\d times the thin, bracketed serifs\.$/);
  assert.match(await panel.locator('.glyph-licence summary').textContent(), /licence · ofl · a changed copy may be exported/);
  await page.waitForFunction(() => document.querySelector('select[aria-label="terminal"]').value === 'serif');
  const changed = panel.getByLabel('changed from');
  assert.equal(await changed.locator('p').nth(1).textContent(), 'nothing yet · every letter is as its designer drew it');
  const seeded = Number(await editor.getByLabel('weight', { exact: true }).inputValue());
  // The dials a typeface fixes say so.
  assert.match(await editor.locator('label.glyph-dial[data-fixed]').first().getAttribute('title'), /drawn into|pen the typeface|Serifs or their absence/);

  // Risks already there when the letters are first measured are not announced; only later ones are.
  // The first measurement must be in before the dials move, or the bolder face would be its baseline.
  await editor.getByLabel('legibility').locator('ul.glyph-findings').waitFor({ timeout: 30_000 });
  const assistant = editor.getByLabel('assistant');
  await assistant.getByTestId('assistant-chip').filter({ hasNotText: 'checking…' }).waitFor();
  await assistant.getByLabel('tell the assistant').fill('much bolder');
  await assistant.getByRole('button', { name: 'send' }).click();
  await page.waitForFunction((w) => Number(document.querySelector('input[aria-label="weight"]').value) > w, seeded);
  // After the full pass the chip names who answered the turn, not the service status.
  await page.waitForFunction(() => document.querySelector('[data-testid="assistant-chip"]').textContent === 'craft rules');
  await changed.locator('.glyph-chip').first().waitFor();
  assert.match(await changed.locator('.glyph-chip').first().textContent(), /^weight \d+\.\d% em → \d+\.\d% em$/);
  assert.match(await changed.locator('.glyph-changed-weight').textContent(), /has no weight axis, so this weight is grown from its letters/);

  // "much bolder" closes the counters: the legibility report says so in the conversation, once.
  const legibility = editor.getByLabel('legibility');
  await legibility.locator('.glyph-finding.is-risk[data-id="counter"]').waitFor({ timeout: 30_000 });
  const closing = /^coach · For body text at 10 pt: The white inside the n is now narrower than its stem/;
  const saidClosing = async () => (await assistant.locator('.glyph-turn.is-assistant').allTextContents()).filter((t) => closing.test(t)).length;
  await page.waitForFunction(() => [...document.querySelectorAll('.glyph-turn')].some((t) => t.textContent.includes('The white inside the n')));

  await panel.getByRole('button', { name: /^back to .* as drawn$/ }).click();
  await page.waitForFunction((w) => Number(document.querySelector('input[aria-label="weight"]').value) === w, seeded);
  const said = await assistant.locator('.glyph-turn.is-assistant').allTextContents();
  assert.match(said[0], /^coach · Starting from LiberationSerif-Regular's own letters\. The dials edit them: /);
  assert.match(said[1], /^coach · Measured from its outlines: /);
  assert.match(said[2], /^craft rules · /);
  assert.equal(said.at(-1), 'coach · Back to LiberationSerif-Regular as drawn: every dial where the typeface reads.');
  assert.equal(await saidClosing(), 1);

  // Back at the face as drawn the risk is gone; a heavier weight brings it back and it is said again, then not for a nudge.
  await legibility.locator('.glyph-finding[data-id="counter"]').waitFor({ state: 'detached', timeout: 30_000 });
  await editor.getByLabel('weight', { exact: true }).fill('0.24');
  await legibility.locator('.glyph-finding.is-risk[data-id="counter"]').waitFor({ timeout: 30_000 });
  await page.waitForFunction((n) => [...document.querySelectorAll('.glyph-turn')].filter((t) => t.textContent.includes('The white inside the n')).length > n, 1);
  await editor.getByLabel('weight', { exact: true }).fill('0.23');
  await page.waitForTimeout(1200);
  assert.equal(await saidClosing(), 2);

  // A sign: the report speaks of capital height and the letters' proportions.
  await legibility.getByLabel('legibility for').selectOption('sign');
  await legibility.locator('.glyph-finding[data-id="sign-height"]').waitFor();
  assert.match(await legibility.locator('.glyph-finding[data-id="sign-stroke"]').textContent(), /The I's stroke is \d+% of its height/);
  assert.deepEqual(errors, []);
});
