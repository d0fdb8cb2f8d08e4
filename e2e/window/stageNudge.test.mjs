// A kerning marker's one-click nudge in the real window: the note opened with the real keyboard,
// the nudge measured by WebKit after it, and the kit saved into the downloads folder carrying it as
// the font's own AV kerning, judged by hb-shape.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { hbAdvance, hbKerning, unitsPerEm } from '../judges/hbKerning.mjs';
import { launchShell } from './shell.mjs';
import { stageProbe } from './stageProbe.mjs';

const hasXdotool = spawnSync('sh', ['-c', 'command -v xdotool'], { stdio: 'ignore' }).status === 0;
const xdo = (...args) => execFileSync('xdotool', args.map(String), { encoding: 'utf8' }).trim();

/** Gives the shell's main window (its largest visible one) the keyboard. */
function focusWindow(pid) {
  const size = (id) => {
    const geometry = xdo('getwindowgeometry', '--shell', id);
    return Number(/WIDTH=(\d+)/.exec(geometry)[1]) * Number(/HEIGHT=(\d+)/.exec(geometry)[1]);
  };
  const windows = xdo('search', '--sync', '--onlyvisible', '--pid', pid).split('\n');
  xdo('windowfocus', '--sync', windows.sort((a, b) => size(b) - size(a))[0]);
}

test('a marker nudge taken from the keyboard moves AV on the wordmark and in the kit', { skip: !hasXdotool && 'xdotool is not installed (run make bootstrap)' }, async (t) => {
  const shell = await launchShell({ probe: stageProbe('stage-nudge.js') });
  t.after(() => shell.dispose());
  const step = async (kind) => {
    const [found] = await shell.waitFor((m) => m.kind === kind || m.kind === 'error', 180000);
    assert.notEqual(found.kind, 'error', `${found.message}\n${found.stage}`);
    return found;
  };

  const { fontId, before, step: plainStep, size } = await step('open');
  const font = fontId.replace(/#\d+$/, '');
  const [av] = before;
  assert.equal(av.pair, 'AV');
  assert.ok(Math.abs(av.measured - hbKerning(font, 'AV')) < 0.002, `WebKit measures AV ${av.measured} em, hb-shape ${hbKerning(font, 'AV')}`);
  focusWindow(shell.child.pid);

  const { button } = await step('note');
  const nudge = Number(button.replace(/^nudge |em$/g, ''));
  assert.ok(Math.abs(av.measured + nudge - -0.092) < 0.001, `AV measured ${av.measured} em, offered ${button}`);
  xdo('key', 'Tab');
  await step('note-tabbed');
  xdo('key', 'Return');

  const nudged = await step('nudged');
  assert.equal(nudged.verdict, 'kiss');
  // What WebKit draws for AV after the nudge is the font's kerning plus the nudge, and the note says so.
  assert.ok(Math.abs(nudged.after - (hbKerning(font, 'AV') + nudge)) < 0.002, `after the nudge AV measures ${nudged.after} em`);
  const said = /^nudged ([+-]0\.\d{3})em · measured after it ([+-]0\.\d{3})em$/.exec(nudged.line);
  assert.ok(said && Number(said[1]) === nudge && Math.abs(Number(said[2]) - nudged.after) < 0.0006, nudged.line);
  const hbStep = hbAdvance(font, 'A') + hbKerning(font, 'AV');
  // On the wordmark, V moves by the nudge. WebKit sets the text after the nudged A's span on
  // whole pixels of the line (where it lands depends on the line's alignment), so across that
  // edge the step is exact to a pixel at the wordmark's size; within one text it is HarfBuzz's.
  assert.ok(Math.abs(plainStep - hbStep) < 0.003, `V sits ${plainStep} em after A, HarfBuzz says ${hbStep} em`);
  const moved = nudged.step - plainStep;
  assert.ok(Math.abs(moved - nudge) < 1 / size, `V moved ${moved} em for a nudge of ${nudge} em at ${size} px`);

  // Without a configured downloads folder, the shell saves the kit in the home folder.
  assert.equal(nudged.kit, '✓ kit saved');
  const zips = readdirSync(shell.home).filter((f) => f.endsWith('.zip'));
  assert.equal(zips.length, 1, JSON.stringify(zips));
  const dir = mkdtempSync(join(tmpdir(), 'typestead-nudge-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  execFileSync('unzip', ['-q', join(shell.home, zips[0]), '-d', dir]);
  const kit = join(dir, readdirSync(dir).find((f) => f.endsWith('.ttf')));
  const upem = unitsPerEm(font);
  const units = (file, pair) => Math.round(hbKerning(file, pair) * upem);
  assert.equal(units(kit, 'AV'), units(font, 'AV') + Math.round(nudge * upem));
  assert.equal(units(kit, 'Ya'), units(font, 'Ya'));

  // The same keys take the nudge back.
  const again = await step('again');
  assert.equal(again.button, '↺ undo nudge');
  xdo('key', 'Tab');
  await step('again-tabbed');
  xdo('key', 'Return');
  const undone = await step('undone');
  assert.deepEqual(undone.markers, before);
  await shell.quit();
});
