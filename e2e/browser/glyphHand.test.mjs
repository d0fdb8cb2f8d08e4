// The glyph editor in Chromium: letters from the dials built off the page's thread, and what the
// hand did read back, kept and asked again.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openBareFrame } from './page.mjs';
import { canvasBox, drawWithMouse, openEditor, reloadFrame, stored, until } from './glyphPage.mjs';

test('letters from the dials follow the last of quick preset changes; drawing meanwhile is kept', async (t) => {
  const { page, errors } = await openBareFrame(t);
  const editor = await openEditor(page);
  const picture = () => page.locator('canvas.sketch-canvas').evaluate((c) => c.toDataURL());
  // The dials ease for 380 ms and letters follow 140 ms after the change: wait for a still picture.
  const settled = async () => {
    let last = await picture();
    for (;;) {
      await page.waitForTimeout(400);
      const now = await picture();
      if (now === last) return now;
      last = now;
    }
  };
  await editor.getByRole('button', { name: 'grotesque' }).click();
  const grotesque = await settled();
  await editor.getByRole('button', { name: 'modern serif' }).click();
  const serif = await settled();
  assert.notEqual(serif, grotesque);
  for (const preset of ['grotesque', 'modern serif', 'grotesque', 'modern serif', 'grotesque']) await editor.getByRole('button', { name: preset }).click();
  assert.equal(await settled(), grotesque);

  // A letter drawn by hand while the dials are being rebuilt stays the student's.
  await editor.getByRole('button', { name: 'by hand' }).click();
  await editor.getByRole('button', { name: 'o', exact: true }).click();
  await editor.getByRole('button', { name: 'from the dials · start blank' }).click();
  await editor.getByRole('button', { name: 'design' }).click();
  await editor.getByRole('button', { name: 'modern serif' }).click();
  await editor.getByRole('button', { name: 'by hand' }).click();
  const box = await canvasBox(page);
  await drawWithMouse(page, box, [[0.4, 0.5], [0.6, 0.5]]);
  await editor.getByRole('button', { name: 'design' }).click();
  await editor.getByRole('button', { name: 'grotesque' }).click();
  await settled();
  assert.equal((await stored(page, 'o')).length, 1);
  await editor.getByText('o · by hand').waitFor();
  assert.deepEqual(errors, []);
});

test('a letter opened by hand before the worker has drawn anything is drawn from the dials; the late letters leave the sketch alone', async (t) => {
  const { page, errors } = await openBareFrame(t);
  // The studio's worker script is held back, so no letter from the dials can arrive until released.
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route(/studio\.worker[^/]*\.js/, async (route) => {
    await held;
    await route.continue();
  });
  const editor = await openEditor(page);
  await editor.getByRole('button', { name: 'by hand' }).click();
  await editor.getByRole('button', { name: 'o', exact: true }).click();
  await editor.getByRole('button', { name: 'from the dials · start blank' }).waitFor();
  const ttfTitle = () => editor.getByRole('button', { name: '↗ ttf' }).getAttribute('title');
  // A, drawn when the editor opened, and o: nothing has come from the worker yet.
  assert.equal(await ttfTitle(), 'Export 2 letters as a TrueType font · 2 from the dials.');
  // The canvas paints on the next frame: its ink is the o from the dials (guides are pale).
  const ink = () =>
    page.locator('canvas.sketch-canvas').evaluate((c) => {
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let dark = 0;
      for (let i = 0; i < data.length; i += 4) if (data[i] < 80 && data[i + 1] < 80 && data[i + 2] < 80) dark++;
      return dark;
    });
  await until(async () => (await ink()) > 500, 'the o painted');

  await editor.getByRole('button', { name: 'from the dials · start blank' }).click();
  const box = await canvasBox(page);
  await drawWithMouse(page, box, [[0.4, 0.5], [0.6, 0.5]]);
  await until(async () => (await stored(page, 'o')).length === 1, 'the stroke stored');
  const drawn = await stored(page, 'o');

  // The worker's letters, asked for before o was opened, land on every letter but the one being drawn.
  release();
  await until(async () => Number(/· (\d+) from the dials/.exec((await ttfTitle()) ?? '')?.[1] ?? 0) > 50, 'the letters from the worker');
  await editor.getByRole('button', { name: 'design' }).click();
  await editor.getByText('o · by hand').waitFor();
  assert.deepEqual(await stored(page, 'o'), drawn);
  assert.deepEqual(errors, []);
});

test('what your hand did: a short n is read back with a mark, kept on purpose across a reload, then asked again', async (t) => {
  const { page, errors } = await openBareFrame(t);
  let editor = await openEditor(page);
  await editor.getByRole('button', { name: 'by hand' }).click();
  await editor.getByRole('button', { name: 'n', exact: true }).click();
  await editor.getByRole('button', { name: 'from the dials · start blank' }).click();
  const panel = editor.getByRole('region', { name: 'what your hand did' });
  await panel.getByText('draw, and the rules will read it back to you').waitFor();
  const box = await canvasBox(page);
  // A stem that stops well below the x-height (0.78 − 0.64 × 0.58 ≈ 0.41 at the default dials).
  await drawWithMouse(page, box, [[0.4, 0.55], [0.4, 0.78]]);
  const finding = panel.locator('[data-kind="short"]');
  await finding.getByText('short of the x-height').waitFor();
  await finding.getByText(/the top of your n stops \d+% of the cap height below the x-height\.$/).waitFor();

  // The mark: a dashed coral line at the top of the ink.
  const [s] = await stored(page, 'n');
  const top = Math.min(...s.points.map((p) => p.y)) - s.size / 2;
  const coralOnRow = await page.locator('canvas.sketch-canvas').evaluate((c, y) => {
    const dpr = window.devicePixelRatio || 1;
    const side = 0.8 * Math.min(c.clientWidth, c.clientHeight);
    const row = Math.round(((c.clientHeight - side) / 2 + y * side) * dpr);
    const data = c.getContext('2d').getImageData(0, row, c.width, 1).data;
    let coral = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] > 200 && data[i + 1] < 130 && data[i + 2] < 120) coral++;
    return coral;
  }, top);
  assert.ok(coralOnRow > 20, `coral pixels on the mark's row: ${coralOnRow}`);

  await finding.getByRole('button', { name: 'keep it' }).click();
  await panel.getByText('kept on purpose', { exact: true }).waitFor();
  assert.equal(await finding.count(), 0);
  assert.match(await editor.getByRole('button', { name: '↶ undo' }).getAttribute('title'), /^undo kept short$/);
  await until(() => page.evaluate(() => JSON.parse(localStorage.getItem('typestead.glyph-keep.__unbound') ?? '[]').includes('n:short')), 'kept key stored');

  await reloadFrame(page);
  editor = await openEditor(page);
  await editor.getByRole('button', { name: 'n', exact: true }).click();
  const again = editor.getByRole('region', { name: 'what your hand did' });
  await again.getByRole('button', { name: 'kept on purpose · ask again' }).click();
  await again.locator('[data-kind="short"]').waitFor();
  await until(() => page.evaluate(() => JSON.parse(localStorage.getItem('typestead.glyph-keep.__unbound') ?? '[]').length === 0), 'kept key removed');
  assert.deepEqual(errors, []);
});

test('width and nudge on selected strokes: a hand stroke edited in place, an engine stroke by an adjustment', async (t) => {
  const { page, errors } = await openBareFrame(t);
  const editor = await openEditor(page);
  await editor.getByRole('button', { name: 'by hand' }).click();
  await editor.getByRole('button', { name: 'l', exact: true }).click();
  await editor.getByRole('button', { name: 'from the dials · start blank' }).click();
  const box = await canvasBox(page);
  await drawWithMouse(page, box, [[0.5, 0.2], [0.5, 0.78]]);
  await until(async () => (await stored(page, 'l')).length === 1, 'stroke drawn');
  const [before] = await stored(page, 'l');
  await page.keyboard.press('v');
  // Strokes are picked by their points: a straight line keeps only its ends.
  const end = box.at(0.5, 0.22);
  await page.mouse.click(end.x, end.y);
  const edits = editor.getByRole('group', { name: 'selected strokes' });
  await edits.getByRole('button', { name: '+ heavier' }).click();
  await edits.getByRole('button', { name: '+ heavier' }).click();
  await edits.getByRole('button', { name: 'nudge right' }).click();
  await until(async () => {
    const [s] = await stored(page, 'l');
    return Math.abs(s.size - before.size * 1.21) < 1e-9 && Math.abs(s.points[0].x - before.points[0].x - 0.005) < 1e-9;
  }, 'heavier twice and nudged');
  // Two quick width presses are one undo entry; the nudge is its own.
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+z');
  await until(async () => JSON.stringify(await stored(page, 'l')) === JSON.stringify([before]), 'undone');

  // On a letter from the dials the same buttons write an adjustment that outlives the dials.
  await editor.getByRole('button', { name: 'design', exact: true }).click();
  await editor.getByRole('button', { name: 'H', exact: true }).click();
  // A band across the cap line takes the tops of both stems and not the crossbar.
  const stem = box.at(0.05, 0.1);
  const stemTo = box.at(0.95, 0.18);
  await page.mouse.move(stem.x, stem.y);
  await page.mouse.down();
  await page.mouse.move(stemTo.x, stemTo.y, { steps: 4 });
  await page.mouse.up();
  await edits.getByRole('button', { name: 'nudge up' }).click();
  const overrides = () => page.evaluate(() => JSON.parse(localStorage.getItem('typestead.glyph-overrides.__unbound') ?? '{}'));
  await until(async () => Object.values((await overrides()).H ?? {}).some((a) => Math.abs(a.dy + 0.005) < 1e-9), 'adjustment stored');
  assert.match(await editor.getByRole('button', { name: '↶ undo' }).getAttribute('title'), /^undo nudged .+/);
  assert.deepEqual(errors, []);
});
