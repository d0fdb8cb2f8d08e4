// The coach tour in Chromium: it starts once the library has faces and the access dialog is closed,
// points at the header's controls, and does not come back once finished.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fixtureFont, openBareFrame } from './page.mjs';

/** A frame whose library holds one uploaded face, with the access dialog closed. */
async function frameWithAFace(t, context = null) {
  const opened = await openBareFrame(t, { skipAccess: false, context });
  const { page } = opened;
  await page.getByLabel('upload font files').setInputFiles([await fixtureFont(page, 'Chewy-Regular.ttf')]);
  await page.getByTestId('status-line').filter({ hasText: /typefaces? on file/ }).waitFor();
  // An upload may close the access dialog by itself; its own "skip" is pressed only while it is open.
  const accessSkip = page.locator('.access-dialog').getByRole('button', { name: 'skip' });
  if (await accessSkip.count()) await accessSkip.click();
  return opened;
}

test('the coach tour walks three steps, cut out around each control, and stays done', async (t) => {
  const { page, context } = await frameWithAFace(t);

  const card = page.locator('.coach-card');
  await card.getByText('01 / 03').waitFor();
  assert.equal(await card.locator('h3').textContent(), 'Your library');
  const library = await page.locator('[data-coach="library"]').boundingBox();
  const cutout = await page.locator('.coach-cutout').boundingBox();
  assert.ok(Math.abs(cutout.x - (library.x - 8)) < 1.5 && Math.abs(cutout.width - (library.width + 16)) < 1.5, JSON.stringify({ library, cutout }));
  const box = await card.boundingBox();
  const view = page.viewportSize();
  assert.ok(box.x >= 8 && box.x + box.width <= view.width - 8 && box.width <= 320, JSON.stringify(box));

  // The control moves (nothing resizes): the cut-out follows it.
  await page.locator('[data-coach="library"]').evaluate((el) => (el.style.transform = 'translateX(60px)'));
  await page.waitForFunction(
    () => {
      const target = document.querySelector('[data-coach="library"]').getBoundingClientRect();
      const cut = document.querySelector('.coach-cutout')?.getBoundingClientRect();
      return cut && Math.abs(cut.x - (target.x - 8)) < 1.5;
    },
    null,
    { timeout: 2000 },
  );
  await page.locator('[data-coach="library"]').evaluate((el) => (el.style.transform = ''));

  await card.getByRole('button', { name: 'next →' }).click();
  assert.equal(await card.locator('h3').textContent(), 'Vision');
  await card.getByRole('button', { name: 'next →' }).click();
  assert.equal(await card.locator('h3').textContent(), 'The magic helper');
  await card.getByRole('button', { name: 'got it' }).click();
  assert.equal(await page.evaluate(() => localStorage.getItem('typestead.coach.v2')), 'done');

  // Another window of the page, with faces again: the tour does not come back.
  const again = await frameWithAFace(t, context);
  await again.page.waitForTimeout(800);
  assert.equal(await again.page.locator('.coach-card').count(), 0);
});
