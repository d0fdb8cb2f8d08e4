// Damaged local storage in the built page: the page opens, shows what it can read and keeps the rest.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { BASE, openPage } from './page.mjs';

const good = { id: 'r-1', fontId: '/f/Inter.ttf#0', postscriptName: 'Inter-Regular', family: 'Inter', style: 'Regular', tracking: 0.02, savedAt: 1 };

test('a recipe store holding null opens the recipes tab and a recipe link without the crash screen', async (t) => {
  const { page, errors } = await openPage(t, '#/color');
  const stored = JSON.stringify([null, good, { id: 7 }]);
  await page.evaluate((text) => localStorage.setItem('typestead.recipes', text), stored);

  // A recipe link read on start-up walks the stored recipes.
  const start = async (hash) => {
    await page.goto(`${BASE}/${hash}`);
    await page.reload();
    await page.locator('.frame').waitFor();
  };
  await start('#/recipe/r-1');
  await page.getByRole('button', { name: 'skip' }).waitFor();
  assert.equal(await page.getByRole('alertdialog', { name: 'Typestead crash' }).count(), 0);

  await start('#/color');
  await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  await page.getByRole('button', { name: 'skip' }).click();
  await page.keyboard.press('/');
  await page.getByRole('tab', { name: 'recipes' }).click();
  await page.getByTitle('apply this recipe to Inter').waitFor();
  assert.equal(await page.getByTitle('apply this recipe to Inter').textContent(), 'tracking +0.020em');
  assert.equal(await page.getByRole('alertdialog', { name: 'Typestead crash' }).count(), 0);
  assert.deepEqual(errors, []);
  // Reading never rewrites the store.
  assert.equal(await page.evaluate(() => localStorage.getItem('typestead.recipes')), stored);
});
