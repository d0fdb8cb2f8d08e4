// Kerning markers in Chromium, judged by hb-shape: Inter at its default and at bold, Noto Serif's fi.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { hbAdvance, hbKerning, unitsPerEm } from '../judges/hbKerning.mjs';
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

test("a marker's one-click nudge moves the pair on the wordmark and in the kit's kerning, and is measured after it", async (t) => {
  const { page } = await openStage(t);
  await pick(page, 'Inter');
  await page.getByRole('button', { name: /reveal kerning \+ metrics/ }).click();
  await setWordmark(page, 'AV Ya');
  await page.waitForFunction((id) => document.fonts.check(`16px "${id}"`), inter.id);
  const [av] = await expectMarkersMatchHarfBuzz(page, INTER, ['AV', 'Ya']);

  // The note is opened from the keyboard: the marker grows while hovered and its note moves with it,
  // so a pointer aimed at the note's button can land on a moving target.
  const marker = page.locator('.marker[data-pair="AV"]');
  await marker.focus();
  const offer = page.getByRole('tooltip').getByRole('button', { name: /^nudge / });
  const nudge = Number((await offer.textContent()).replace(/^nudge |em$/g, ''));
  const ideal = -0.092;
  assert.ok(Math.abs(av.measured + nudge - ideal) < 0.001, `AV measured ${av.measured} em, nudge ${nudge} em`);
  await page.keyboard.press('Tab');
  assert.equal(await offer.evaluate((b) => b === document.activeElement), true, 'Tab reaches the note\'s nudge button');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('.marker[data-pair="AV"]')?.dataset.verdict === 'kiss');
  // What the wordmark now draws for AV, measured in the page, is HarfBuzz's kerning plus the nudge.
  const after = Number(await page.getByRole('tooltip').locator('[data-after]').getAttribute('data-after'));
  assert.ok(Math.abs(after - (hbKerning(INTER, 'AV') + nudge)) < 0.002, `after the nudge AV measures ${after} em`);
  // And the wordmark draws V where the font's own kerning plus the nudge puts it.
  const drawnStep = await page.evaluate(() => {
    const box = document.querySelector('[aria-label="hero wordmark text · click to edit"]');
    const a = box.querySelector('.wordmark-pair').firstChild;
    const rangeOf = (node) => {
      const r = document.createRange();
      r.setStart(node, 0);
      r.setEnd(node, 1);
      return r.getBoundingClientRect().left;
    };
    return (rangeOf(a.parentNode.nextSibling) - rangeOf(a)) / parseFloat(getComputedStyle(box).fontSize);
  });
  const expectedStep = hbAdvance(INTER, 'A') + hbKerning(INTER, 'AV') + nudge;
  assert.ok(Math.abs(drawnStep - expectedStep) < 0.003, `V sits ${drawnStep} em after A, HarfBuzz says ${expectedStep} em`);

  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: '↗ kit' }).click()]);
  const dir = mkdtempSync(join(tmpdir(), 'typestead-nudge-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const zip = join(dir, download.suggestedFilename());
  await download.saveAs(zip);
  execFileSync('unzip', ['-q', zip, '-d', dir]);
  const kit = join(dir, readdirSync(dir).find((f) => f.endsWith('.ttf')));
  const upem = unitsPerEm(INTER);
  const units = (font, pair) => Math.round(hbKerning(font, pair) * upem);
  assert.equal(units(kit, 'AV'), units(INTER, 'AV') + Math.round(nudge * upem));
  assert.equal(units(kit, 'Ya'), units(INTER, 'Ya'));

  await marker.focus();
  await page.keyboard.press('Tab');
  const undo = page.getByRole('tooltip').getByRole('button', { name: '↺ undo nudge' });
  assert.equal(await undo.evaluate((b) => b === document.activeElement), true, 'Tab reaches the note\'s undo button');
  await page.keyboard.press('Enter');
  await page.waitForFunction((verdict) => document.querySelector('.marker[data-pair="AV"]')?.dataset.verdict === verdict, av.verdict);
  assert.equal(await page.locator('.stage .wordmark-pair').count(), 0);
});
