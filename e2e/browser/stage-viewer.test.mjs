// The composition viewer and the Font Art Gallery in Chromium: opened, driven by keys, closed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openStage, pick } from './stagePage.mjs';

test('a thumbnail opens the full-size viewer; Escape and the dark backdrop close it', async (t) => {
  const { page, errors } = await openStage(t);
  await pick(page, 'Inter');
  const tile = page.getByRole('button', { name: 'editorial poster', exact: true });
  await tile.locator('img').waitFor();
  assert.equal(await tile.getAttribute('title'), 'editorial poster · click to view full size');
  await tile.click();
  const viewer = page.getByRole('dialog', { name: 'editorial poster · full size' });
  await viewer.getByRole('img', { name: 'editorial poster' }).waitFor();
  // The arrows step through the three scales of one recipe, round in both directions.
  for (const [key, label] of [
    ['ArrowRight', 'magazine spread'],
    ['ArrowRight', 'app screen'],
    ['ArrowRight', 'editorial poster'],
    ['ArrowLeft', 'app screen'],
  ]) {
    await page.keyboard.press(key);
    await page.getByRole('dialog', { name: `${label} · full size` }).getByRole('img', { name: label }).waitFor();
  }
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Escape');
  await viewer.waitFor({ state: 'detached' });
  await page.getByRole('button', { name: '⤢ view full size' }).click();
  await viewer.waitFor();
  await page.locator('.viewer-backdrop').click({ position: { x: 5, y: 5 } });
  await viewer.waitFor({ state: 'detached' });
  assert.deepEqual(errors, []);
});

test('the gallery shows the favourites one at a time and answers its keys', async (t) => {
  const { page } = await openStage(t);
  await page.keyboard.press('/');
  const drawer = page.getByLabel('Library', { exact: true });
  for (const family of ['Inter', 'Noto Serif']) await drawer.getByRole('button', { name: `favorite ${family}`, exact: true }).first().click();
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: '★ gallery' }).click();
  const gallery = page.getByRole('dialog', { name: 'Font Art Gallery' });
  const family = gallery.locator('.gallery-family');
  await family.waitFor();
  const first = await family.textContent();
  await page.keyboard.press('ArrowRight');
  assert.notEqual(await family.textContent(), first);
  await page.keyboard.press('ArrowRight');
  assert.equal(await family.textContent(), first);
  await page.keyboard.press('2');
  assert.equal(await gallery.getByRole('radio', { name: '2 poster' }).getAttribute('aria-checked'), 'true');
  await page.keyboard.press('3');
  await gallery.getByText('descender').waitFor();
  await page.keyboard.press('Escape');
  await gallery.waitFor({ state: 'detached' });
});
