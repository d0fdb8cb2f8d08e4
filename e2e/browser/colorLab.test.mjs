// The colour lab in the built page: the picker under a real pointer, swatches named and saved, and
// the downloaded swatch file byte for byte.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { openPage } from './page.mjs';

// Two swatches, "A" in coral (spot) and an unnamed white (process): 84 bytes.
const GOLDEN =
  '41534546000100000000000200010000001800020041000052474220' +
  '3f6eeeef3e9a9a9b3e68e8e9000100010000002400080023004600460046004600460046000052474220' +
  '3f8000003f8000003f8000000002';

test('the picker follows the pointer, and two swatches download as the swatch file InDesign loads', async (t) => {
  const { page, errors } = await openPage(t, '#/color');
  const lab = page.getByRole('dialog', { name: 'Color lab' });
  await lab.waitFor();
  const hex = lab.getByRole('textbox', { name: 'hex' });
  assert.equal(await hex.inputValue(), '#ee4d3a');

  // A real drag to the top-left corner of the saturation square gives white.
  const square = await lab.locator('.react-colorful__saturation').boundingBox();
  await page.mouse.move(square.x + square.width / 2, square.y + square.height / 2);
  await page.mouse.down();
  await page.mouse.move(square.x + 2, square.y + 2, { steps: 5 });
  await page.mouse.move(square.x - 20, square.y - 20, { steps: 3 });
  await page.mouse.up();
  assert.equal(await hex.inputValue(), '#ffffff');
  assert.match(await lab.locator('.color-lab-verdict').first().textContent(), /^48 pt · 1\.0:1 · too close in value/);

  await hex.fill('EE4D3A');
  await lab.getByRole('button', { name: 'save as a swatch' }).click();
  await lab.getByRole('textbox', { name: 'name of #EE4D3A' }).fill('A');
  await hex.fill('#fff');
  await lab.getByRole('button', { name: 'save as a swatch' }).click();
  await lab.getByRole('radiogroup', { name: 'kind of #FFFFFF' }).getByLabel('process').check();

  const [download] = await Promise.all([
    page.waitForEvent('download'),
    lab.getByRole('button', { name: 'download for indesign (.ase)' }).click(),
  ]);
  assert.equal(download.suggestedFilename(), 'Typestead swatches.ase');
  assert.equal(readFileSync(await download.path()).toString('hex'), GOLDEN);
  await lab.getByText('Saved to Downloads: Typestead swatches.ase').waitFor();

  // Swatches survive a reload through the shared store.
  await page.reload();
  await page.getByText('swatches · 2').waitFor();
  await page.screenshot({ path: 'build/e2e/color-lab.png', fullPage: false });
  await page.keyboard.press('Escape');
  await page.getByRole('dialog', { name: 'Color lab' }).waitFor({ state: 'detached' });
  assert.deepEqual(errors, []);
});
