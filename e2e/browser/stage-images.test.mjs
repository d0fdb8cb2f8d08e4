// Images from the stage in Chromium: pixel sizes, a cutout wordmark judged by hb-view, and refusals.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openStage, pick, setWordmark, pngFacts, INTER, inter } from './stagePage.mjs';

test('every PNG has its pixel size; the wordmark is an upright cutout whose ink matches hb-view', async (t) => {
  const { page } = await openStage(t);
  await pick(page, 'Inter');
  await setWordmark(page, 'Type');
  await page.getByRole('button', { name: /^wght/ }).click();
  await page.getByTitle('snap wght to bold').click();
  const dir = mkdtempSync(join(tmpdir(), 'typestead-png-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const save = async (label, done) => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: label, exact: true }).click()]);
    await page.getByRole('status').filter({ hasText: done }).waitFor();
    const file = join(dir, download.suggestedFilename());
    await download.saveAs(file);
    return file;
  };

  const wordmark = await save('↗ wordmark', '✓ wordmark saved');
  assert.match(wordmark, /typestead-inter-type-cutout\.png$/);
  const facts = pngFacts(wordmark);
  assert.deepEqual([facts.width, facts.height, facts.cornerAlpha], [4800, 1200, 0]);
  // The same text, size (420 logical px at scale 2) and weight drawn by HarfBuzz.
  const judge = join(dir, 'judge.png');
  execFileSync('hb-view', ['--font-size=840', '--variations=wght=700', '--background=#00000000', '--foreground=#000000', '-O', 'png', '-o', judge, INTER, 'Type']);
  const judged = pngFacts(judge);
  const reference = judged.ink;
  assert.ok(Math.abs(facts.ink - reference) / reference < 0.05, `wordmark ink ${facts.ink} in ${facts.box} against hb-view ${reference} in ${judged.box}`);

  const posterFile = await save('↗ specimen', '✓ specimen saved');
  assert.match(posterFile, /typestead-inter-poster\.png$/);
  const specimen = pngFacts(posterFile);
  assert.deepEqual([specimen.width, specimen.height], [2160, 2700]);
  const twoUp = pngFacts(await save('↗ 2-up', '✓ specimen saved'));
  assert.deepEqual([twoUp.width, twoUp.height], [4320, 2700]);
});

test('an image of a face that cannot load is refused and the export panel offers a retry', async (t) => {
  const { page } = await openStage(t);
  await pick(page, 'Brokenface Zz');
  let downloads = 0;
  page.on('download', () => downloads++);
  await page.getByRole('button', { name: '↗ specimen', exact: true }).click();
  const panel = page.getByLabel('export failed').filter({ hasText: "the poster didn't ship." });
  await panel.waitFor();
  await panel.getByRole('button', { name: '→ technical detail' }).click();
  await panel.getByText(/Brokenface Zz could not be loaded for rendering/).waitFor();
  await panel.getByRole('button', { name: '↺ try again' }).click();
  await page.getByRole('status').filter({ hasText: 'poster failed · see below' }).waitFor();
  assert.equal(downloads, 0);
});
