// The glyph editor in Chromium with real pointer input: mouse, pen and touch draw on the canvas,
// keys erase, select, delete, undo and redo; the drawing survives a reload; the proof face loads;
// the exported font passes ots-sanitize; a full storage is reported and loses nothing.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { openBareFrame } from './page.mjs';
import { KEY, canvasBox, drawWithMouse, drawWithPen, drawWithTouch, exportKitWithN, openEditor, reloadFrame, startOver, stored, until } from './glyphPage.mjs';

test('draw with mouse, pen and touch; erase, select, delete, undo and redo by keys; reload keeps it', async (t) => {
  const { page, errors } = await openBareFrame(t);
  let editor = await openEditor(page);
  await editor.getByRole('button', { name: 'modern serif' }).click();
  await editor.getByRole('button', { name: 'by hand' }).click();
  await editor.getByRole('button', { name: 'V', exact: true }).click();
  await editor.getByRole('button', { name: 'from the dials · start blank' }).click();
  const box = await canvasBox(page);
  const cdp = await page.context().newCDPSession(page);

  await drawWithMouse(page, box, [[0.25, 0.14], [0.5, 0.78], [0.75, 0.14]]);
  await until(async () => (await stored(page, 'V')).length === 1, 'mouse stroke stored');
  const [mouseStroke] = await stored(page, 'V');
  assert.ok(Math.abs(mouseStroke.points[0].x - 0.25) < 0.01 && Math.abs(mouseStroke.points[0].y - 0.14) < 0.01, JSON.stringify(mouseStroke.points[0]));
  // The brush is 8 px of the square's side.
  assert.ok(Math.abs(mouseStroke.size * box.side - 8) < 0.01, String(mouseStroke.size * box.side));

  await drawWithPen(cdp, box, [[0.3, 0.5], [0.5, 0.52], [0.7, 0.5]]);
  await until(async () => (await stored(page, 'V')).length === 2, 'pen stroke stored');
  await drawWithTouch(cdp, box, [[0.5, 0.85], [0.52, 0.9]]);
  await until(async () => (await stored(page, 'V')).length === 3, 'touch stroke stored');

  // Undo and redo by keys.
  await page.keyboard.press('Control+z');
  await until(async () => (await stored(page, 'V')).length === 2, 'undo');
  await page.keyboard.press('Control+Shift+z');
  await until(async () => (await stored(page, 'V')).length === 3, 'redo');

  // Erase the touch stroke with E.
  await page.keyboard.press('e');
  const tail = box.at(0.51, 0.87);
  await page.mouse.move(tail.x, tail.y);
  await page.mouse.down();
  await page.mouse.up();
  await until(async () => (await stored(page, 'V')).length === 2, 'erase');

  // Select the crossbar with V by a rectangle, delete it.
  await page.keyboard.press('v');
  const a = box.at(0.28, 0.47);
  const b = box.at(0.72, 0.55);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 5 });
  await page.mouse.up();
  await editor.getByText('1 selected · delete removes').waitFor();
  await page.keyboard.press('Delete');
  await until(async () => (await stored(page, 'V')).length === 1, 'delete');

  // The proof face is built in the worker and registered in the page.
  await until(() => page.evaluate(() => document.querySelector('[data-proof-face^="TypesteadStudioProof"]')?.getAttribute('data-proof-face')), 'proof face');

  // A reload, the way openBareFrame starts: through the color route, closed (access was already answered).
  await reloadFrame(page);
  editor = await openEditor(page);
  assert.equal((await stored(page, 'V')).length, 1);
  await editor.getByRole('button', { name: 'V', exact: true }).click();
  await editor.getByText('V · by hand').waitFor();
  assert.deepEqual(errors, []);
});

test('the exported ttf passes ots-sanitize; the download is named after the family', async (t) => {
  const { page } = await openBareFrame(t);
  const editor = await openEditor(page);
  await editor.getByLabel('typeface name').fill('Browser Test');
  await editor.getByRole('button', { name: 'by hand' }).click();
  await editor.getByRole('button', { name: 'n', exact: true }).click();
  await editor.getByRole('button', { name: 'from the dials · start blank' }).click();
  const box = await canvasBox(page);
  await drawWithMouse(page, box, [[0.35, 0.45], [0.35, 0.78]]);
  await drawWithMouse(page, box, [[0.35, 0.55], [0.5, 0.45], [0.65, 0.55], [0.65, 0.78]]);
  await until(async () => (await stored(page, 'n')).length === 2, 'two strokes');
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 90000 }), editor.getByRole('button', { name: '↗ ttf' }).click()]);
  assert.match(download.suggestedFilename(), /^browser-test-[a-z]+\.ttf$/);
  const dir = mkdtempSync(join(tmpdir(), 'glyph-e2e-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const path = join(dir, download.suggestedFilename());
  await download.saveAs(path);
  const ots = spawnSync('ots-sanitize', [path, '/dev/null'], { encoding: 'utf8' });
  assert.equal(ots.status, 0, ots.stdout + ots.stderr);
  await editor.getByText(/^✓ saved · \d+ glyphs/).waitFor();
});

test('a really full storage shows the status line and keeps what was stored', async (t) => {
  const { page } = await openBareFrame(t);
  const before = JSON.stringify({ o: [{ points: [{ x: 0.5, y: 0.5 }], size: 0.05 }] });
  await page.evaluate(([key, value]) => localStorage.setItem(key, value), [KEY, before]);
  const editor = await openEditor(page);
  await editor.getByRole('button', { name: 'by hand' }).click();
  // Fill the storage to the last byte the browser allows.
  await page.evaluate(() => {
    let chunk = 'x'.repeat(1 << 20);
    let i = 0;
    while (chunk.length > 0) {
      try {
        localStorage.setItem(`filler.${i++}`, chunk);
      } catch {
        chunk = chunk.slice(0, chunk.length >> 1);
      }
    }
  });
  await editor.getByRole('button', { name: 'o', exact: true }).click();
  const box = await canvasBox(page);
  await drawWithMouse(page, box, [[0.3, 0.3], [0.6, 0.6]]);
  await editor.getByText('could not save on this device · storage is full or blocked · export the ttf to keep this work').waitFor();
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), KEY), before);
});

test('a removed engine stroke stays removed when the dials move, and undo brings it back', async (t) => {
  const { page } = await openBareFrame(t);
  const editor = await openEditor(page);
  const box = await canvasBox(page);
  const overrides = () => page.evaluate(() => JSON.parse(localStorage.getItem('typestead.glyph-overrides.__unbound') ?? '{}'));
  // In design mode the pointer selects: a band across the A's crossbar takes its two ends.
  const from = box.at(0.25, 0.52);
  const to = box.at(0.75, 0.58);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 5 });
  await page.mouse.up();
  await page.keyboard.press('Delete');
  await until(async () => Object.keys((await overrides()).A ?? {}).length === 1, 'the crossbar hidden');
  const hidden = (await overrides()).A;
  assert.deepEqual(Object.values(hidden), [{ hidden: true }]);
  assert.match(await editor.getByRole('button', { name: '↶ undo' }).getAttribute('title'), /^undo removed (crossbar|.+ crossbar)$/);
  await editor.getByRole('button', { name: 'grotesque' }).click();
  await page.waitForTimeout(600);
  assert.deepEqual((await overrides()).A, hidden);
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+z');
  await until(async () => !(await overrides()).A, 'undo brings the crossbar back');
});

test('a kit exported, the design started over, then the kit dropped on the editor brings the letters back', async (t) => {
  const { page } = await openBareFrame(t);
  const editor = await openEditor(page);
  const { drawn, name, path: zipPath } = await exportKitWithN(t, page, editor, 'Kit Trip');
  assert.equal(name, 'kit-trip-medium-recipe.zip');
  await startOver(page, editor);

  const bytes = Array.from(readFileSync(zipPath));
  await page.evaluate((data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], 'kit-trip-medium-recipe.zip', { type: 'application/zip' }));
    document.querySelector('[aria-label="Glyph editor"]').dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
  }, bytes);
  await until(async () => (await stored(page, 'n')).length === 1, 'the kit brought n back');
  assert.deepEqual(await stored(page, 'n'), drawn);
  // The letters are stored before the editor has reloaded the design and shown its name.
  await until(async () => (await editor.getByLabel('typeface name').inputValue()) === 'Kit Trip', 'the kit named the typeface');
});

test('a brush change with two letters by hand offers to apply it to all of them', async (t) => {
  const { page } = await openBareFrame(t);
  const editor = await openEditor(page);
  await editor.getByRole('button', { name: 'by hand' }).click();
  const box = await canvasBox(page);
  for (const letter of ['l', 'i']) {
    await editor.getByRole('button', { name: letter, exact: true }).click();
    await editor.getByRole('button', { name: 'from the dials · start blank' }).click();
    await drawWithMouse(page, box, [[0.5, 0.3], [0.5, 0.78]]);
    await until(async () => (await stored(page, letter)).length === 1, `${letter} drawn`);
  }
  const before = (await stored(page, 'l'))[0].size;
  await editor.getByLabel('brush size').fill('16');
  const notice = editor.getByRole('dialog', { name: 'brush change' });
  await notice.getByText('You went from 8px to 16px. You have 2 letters drawn by hand. Apply this brush to all of them, or keep them as they are and use it from here on?').waitFor();
  await notice.getByRole('button', { name: '↓ apply to all by-hand letters' }).click();
  await until(async () => Math.abs((await stored(page, 'l'))[0].size - 2 * before) < 1e-9, 'sizes doubled');
  assert.ok(Math.abs((await stored(page, 'i'))[0].size - 2 * before) < 1e-9);
});
