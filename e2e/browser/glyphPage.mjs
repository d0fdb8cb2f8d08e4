// Helpers shared by the glyph editor's browser tests: opening the editor, the drawing square on
// screen, real pointer input by mouse, pen and touch, and the stored strokes.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { BASE } from './page.mjs';

export const KEY = 'typestead.glyph-strokes.__unbound';

export async function openEditor(page) {
  await page.getByRole('button', { name: 'glyphs' }).click();
  const editor = page.getByRole('dialog', { name: 'Glyph editor' });
  await editor.waitFor();
  return editor;
}

/** Stored strokes of one letter (work-area units), as the editor wrote them. */
export const stored = (page, letter) => page.evaluate(([key, l]) => JSON.parse(localStorage.getItem(key) ?? '{}')[l] ?? [], [KEY, letter]);

/** The drawing square on screen: 0.8 of the canvas's inner (borderless) box, centred. */
export async function canvasBox(page) {
  const box = await page.locator('canvas.sketch-canvas').evaluate((el) => {
    const r = el.getBoundingClientRect();
    return { x: r.x + el.clientLeft, y: r.y + el.clientTop, width: el.clientWidth, height: el.clientHeight };
  });
  const side = 0.8 * Math.min(box.width, box.height);
  const x0 = box.x + (box.width - side) / 2;
  const y0 = box.y + (box.height - side) / 2;
  return { at: (x, y) => ({ x: x0 + x * side, y: y0 + y * side }), side };
}

export async function drawWithMouse(page, box, points) {
  const [first, ...rest] = points.map(([x, y]) => box.at(x, y));
  await page.mouse.move(first.x, first.y);
  await page.mouse.down();
  for (const p of rest) await page.mouse.move(p.x, p.y, { steps: 4 });
  await page.mouse.up();
}

export async function drawWithPen(cdp, box, points) {
  const pts = points.map(([x, y]) => box.at(x, y));
  const send = (type, p, buttons) =>
    cdp.send('Input.dispatchMouseEvent', { type, x: p.x, y: p.y, button: 'left', buttons, clickCount: 1, pointerType: 'pen', force: 0.5 });
  await send('mousePressed', pts[0], 1);
  for (const p of pts.slice(1)) await send('mouseMoved', p, 1);
  await send('mouseReleased', pts[pts.length - 1], 0);
}

export async function drawWithTouch(cdp, box, points) {
  const pts = points.map(([x, y]) => box.at(x, y));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: pts[0].x, y: pts[0].y, id: 1 }] });
  for (const p of pts.slice(1)) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

export const until = async (fn, what) => {
  const deadline = Date.now() + 15000;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > deadline) throw new Error(`timed out: ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
};

/** A reload the way openBareFrame starts: through the color route, closed. */
export async function reloadFrame(page) {
  await page.goto(`${BASE}/?reloaded#/color`);
  await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  const skip = page.getByRole('button', { name: 'skip' });
  if (await skip.isVisible()) await skip.click();
}

/**
 * Names the typeface, draws one stroke of n by hand, exports the kit and saves it to a throwaway
 * folder. Returns the stored n, the download's name and the saved path.
 */
export async function exportKitWithN(t, page, editor, family) {
  await editor.getByLabel('typeface name').fill(family);
  await editor.getByRole('button', { name: 'by hand' }).click();
  await editor.getByRole('button', { name: 'n', exact: true }).click();
  await editor.getByRole('button', { name: 'from the dials · start blank' }).click();
  const box = await canvasBox(page);
  await drawWithMouse(page, box, [[0.35, 0.45], [0.35, 0.78]]);
  await until(async () => (await stored(page, 'n')).length === 1, 'one stroke');
  const drawn = await stored(page, 'n');
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 90000 }), editor.getByRole('button', { name: '↗ kit' }).click()]);
  const dir = mkdtempSync(join(tmpdir(), 'glyph-kit-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const path = join(dir, download.suggestedFilename());
  await download.saveAs(path);
  return { drawn, name: download.suggestedFilename(), path };
}

/** Start over, confirmed, until n is gone from storage. */
export async function startOver(page, editor) {
  await editor.getByRole('button', { name: '↺ start over' }).click();
  await editor.getByRole('button', { name: 'sure? click again' }).click();
  await until(async () => (await stored(page, 'n')).length === 0, 'started over');
}
