// Kerning markers in Chromium, judged by hb-shape: Inter at its default and at bold, Noto Serif's fi.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openStage, pick, setWordmark, markers, expectMarkersMatchHarfBuzz, INTER, NOTO_SERIF, inter, noto } from './stagePage.mjs';

test('Inter: the wordmark draws in it, wght ticks change it, markers equal hb-shape at default and at bold', async (t) => {
  const { page, errors } = await openStage(t);
  await pick(page, 'Inter');
  await page.getByRole('button', { name: /reveal kerning \+ metrics/ }).click();
  const box = await setWordmark(page, 'AV Ya LY');
  assert.equal(await box.textContent(), 'AV Ya LY');
  await page.waitForFunction((id) => document.fonts.check(`16px "${id}"`), inter.id);
  await expectMarkersMatchHarfBuzz(page, INTER, ['AV', 'Ya', 'LY']);
  const regular = await box.screenshot();

  await page.getByRole('button', { name: /^wght/ }).click();
  await page.getByTitle('snap wght to bold').click();
  assert.equal(await page.locator('.tuning-row.is-open .voice').textContent(), 'bold. assertive, brand voice.');
  assert.match(await box.getAttribute('style'), /font-variation-settings: "wght" 700, "slnt" 0/);
  // The wordmark is drawn differently at bold (same box, heavier strokes).
  await page.waitForTimeout(200);
  assert.notDeepEqual(await box.screenshot(), regular, 'the wordmark looks the same at bold');
  await expectMarkersMatchHarfBuzz(page, INTER, ['AV', 'Ya', 'LY'], 'wght=700');
  assert.deepEqual(errors, []);
});

test("Noto Serif's fi is measured without its ligature", async (t) => {
  const { page } = await openStage(t);
  await pick(page, 'Noto Serif');
  await page.getByRole('button', { name: /reveal kerning \+ metrics/ }).click();
  await setWordmark(page, 'fi');
  await page.waitForFunction((id) => document.fonts.check(`16px "${id}"`), noto.id);
  const [fi] = await expectMarkersMatchHarfBuzz(page, NOTO_SERIF, ['fi']);
  assert.ok(Math.abs(fi.measured) < 0.01, `fi measured ${fi.measured} em: a ligature was counted as kerning`);
});
