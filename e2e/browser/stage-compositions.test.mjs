// The three compositions in Chromium, drawn in the composition worker: what lands where on the
// PNG, read back pixel by pixel.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openStage, pick, setWordmark, pngFacts } from './stagePage.mjs';

const S = 2;

/** Counts the pixels of a logical rectangle that pass a test (ImageMagick operators ending in a mask). */
function count(file, [x, y, w, h], test) {
  const out = execFileSync('convert', [file, '-crop', `${w * S}x${h * S}+${x * S}+${y * S}`, '+repage', '-alpha', 'off', ...test, '-format', '%[fx:mean*w*h]', 'info:']);
  return Number(out.toString().trim()) / (S * S);
}

/** Pixels within `fuzz` per cent of a colour: everything else goes black, what is left white. */
const near = (hex, fuzz = 4) => ['-fuzz', `${fuzz}%`, '-fill', 'black', '+opaque', hex, '-fuzz', '0', '-fill', 'white', '+opaque', 'black'];

/** Pixels darker than middle grey. */
const DARK = ['-colorspace', 'gray', '-threshold', '50%', '-negate'];

function pixel(file, x, y) {
  return execFileSync('convert', [file, '-format', `%[hex:p{${x * S},${y * S}}]`, 'info:']).toString().trim().slice(0, 6).toLowerCase();
}

async function saveComposition(page, dir, label) {
  const tile = page.getByRole('button', { name: label, exact: true });
  // A click on the selected tile opens the viewer; an unselected one is only chosen.
  if (!(await tile.getAttribute('title')).endsWith('click to view full size')) await tile.click();
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: '↗ specimen', exact: true }).click()]);
  await page.getByRole('status').filter({ hasText: '✓ specimen saved' }).waitFor();
  const file = join(dir, download.suggestedFilename());
  await download.saveAs(file);
  return file;
}

test('the spread and the screen are drawn in a worker, each part where it belongs', async (t) => {
  const { page, errors } = await openStage(t);
  const workers = [];
  page.on('worker', (w) => workers.push(w.url()));
  await pick(page, 'Inter');
  await setWordmark(page, 'Field notes');
  const dir = mkdtempSync(join(tmpdir(), 'typestead-compositions-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));

  for (const label of ['editorial poster', 'magazine spread', 'app screen']) {
    await page.getByRole('button', { name: label, exact: true }).locator('img').waitFor();
  }
  assert.ok(workers.some((url) => /composition/.test(url)), `no composition worker among ${JSON.stringify(workers)}`);

  const spread = await saveComposition(page, dir, 'magazine spread');
  assert.match(spread, /typestead-inter-spread\.png$/);
  const sf = pngFacts(spread);
  assert.deepEqual([sf.width, sf.height], [2160, 2700]);
  // The two pages of warm paper meet at the fold, shaded there and clean 26 either side of it.
  assert.equal(pixel(spread, 20, 20), 'e8e1d1');
  assert.equal(pixel(spread, 60 + 12, 700), 'f1ebde');
  assert.equal(pixel(spread, 540 + 468, 700), 'f1ebde');
  const fold = parseInt(pixel(spread, 540, 200).slice(0, 2), 16);
  assert.ok(fold < 0xf1 - 12, `the fold ${fold} is not shaded`);
  assert.equal(pixel(spread, 540 - 27, 200), 'f1ebde');
  // The pull quote band between two ink rules across the right page's text width.
  assert.equal(count(spread, [580, 599, 400, 2], near('#111111')), 800);
  assert.equal(count(spread, [580, 747, 400, 2], near('#111111')), 800);
  // Text in all four frames of the right page, and the coral drop cap at the start of the first.
  for (const [x, y] of [[580, 140], [580, 760], [789, 140], [789, 760]]) {
    const ink = count(spread, [x, y, 191, 400], DARK);
    assert.ok(ink > 2000, `frame at ${x},${y} has only ${ink} pixels of text`);
  }
  assert.ok(count(spread, [580, 128, 60, 70], near('#ee4d3a', 8)) > 300, 'no drop cap');
  // No body text in the band between the rules apart from the quote, which stays centred.
  const quoteLeft = count(spread, [582, 610, 40, 126], DARK);
  assert.equal(quoteLeft, 0);

  const screen = await saveComposition(page, dir, 'app screen');
  assert.match(screen, /typestead-inter-screen\.png$/);
  const sc = pngFacts(screen);
  assert.deepEqual([sc.width, sc.height], [2160, 2700]);
  // Paper around an ink phone with a 12 wide bezel and the page-coloured screen inside it.
  assert.equal(pixel(screen, 100, 600), 'f8f4ec');
  assert.equal(pixel(screen, 240, 600), '111111');
  assert.equal(pixel(screen, 836, 600), '111111');
  assert.equal(pixel(screen, 255, 600), 'fbf9f3');
  // The rounded corner leaves paper at the phone's bounding corner.
  assert.equal(pixel(screen, 238, 60), 'f8f4ec');
  // One coral button the width of the content, and one inverted primer card.
  const coral = count(screen, [248, 70, 584, 1100], near('#ee4d3a'));
  assert.ok(coral > 528 * 50, `coral button area ${coral}`);
  const inked = count(screen, [276, 300, 528, 700], near('#111111'));
  assert.ok(inked > 528 * 140, `inverted card area ${inked}`);
  assert.deepEqual(errors, []);
});

test('a headline over 22 characters gives the screen the title "Today"', async (t) => {
  const { page } = await openStage(t);
  await pick(page, 'Inter');
  const dir = mkdtempSync(join(tmpdir(), 'typestead-title-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const title = async (text) => {
    await page.getByRole('textbox', { name: 'custom headline' }).fill(text);
    const file = await saveComposition(page, dir, 'app screen');
    // The title line: the ink between the date and the segmented control.
    return execFileSync('convert', [file, '-crop', `${528 * S}x${60 * S}+${276 * S}+${168 * S}`, '+repage', '-threshold', '50%', '-negate', '-format', '%@', 'info:']).toString().trim();
  };
  const today = await title('Today');
  // A real line of ink, not an empty crop.
  assert.match(today, /^[1-9]\d+x[1-9]\d+\+/);
  assert.equal(await title('a headline of 23 chars!'), today);
  assert.notEqual(await title('Today is long'), today);
});
