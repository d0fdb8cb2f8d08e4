// The glyph editor in the real window: a preset dialled, the letter n drawn with the real X
// pointer (xdotool) and read back by the findings panel, the alphabet set in the proof face, the
// font exported and installed; fontconfig lists the family, the library
// lists it, and after a restart the drawing is still there.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, readdirSync, rmSync } from 'node:fs';
import { rm } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';

import { launchShell, processesWithEnv, repoRoot } from './shell.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const hasXdotool = spawnSync('sh', ['-c', 'command -v xdotool'], { stdio: 'ignore' }).status === 0;
const xdo = (...args) => execFileSync('xdotool', args.map(String), { encoding: 'utf8' }).trim();

/** The shell's window on screen: its top-left corner, found by its process. */
function windowOrigin(pid) {
  // The largest visible window of the process is the main window.
  const ids = xdo('search', '--sync', '--onlyvisible', '--pid', pid).split('\n');
  const area = (id) => {
    const g = xdo('getwindowgeometry', '--shell', id);
    return Number(/WIDTH=(\d+)/.exec(g)[1]) * Number(/HEIGHT=(\d+)/.exec(g)[1]);
  };
  const main = ids.reduce((best, id) => (area(id) > area(best) ? id : best), ids[0]);
  const geometry = xdo('getwindowgeometry', '--shell', main);
  const value = (k) => Number(new RegExp(`${k}=(-?\\d+)`).exec(geometry)[1]);
  return { x: value('X'), y: value('Y') };
}

async function stroke(points) {
  const [first, ...rest] = points;
  xdo('mousemove', first.x, first.y);
  xdo('mousedown', 1);
  for (const p of rest) {
    xdo('mousemove', p.x, p.y);
    await sleep(30);
  }
  xdo('mouseup', 1);
  await sleep(200);
}

test('dial a preset, draw n with the X pointer, export, install; the drawing survives a restart', { skip: !hasXdotool && 'xdotool is not installed (run make bootstrap)' }, async (t) => {
  const shell = await launchShell({ probe: 'glyph-studio.js' });
  let second = null;
  t.after(async () => {
    if (second) await second.dispose();
    else await shell.dispose();
    rmSync(shell.home, { recursive: true, force: true });
  });
  const [canvasReport] = await shell.waitFor((m) => m.kind === 'canvas' || m.kind === 'error', 120000);
  assert.equal(canvasReport.kind, 'canvas', canvasReport.message);
  const { box } = canvasReport;

  // Calibrate: a click at a known page point tells where the page sits on screen.
  const origin = windowOrigin(shell.child.pid);
  const guess = { x: Math.round(origin.x + box.x + box.width / 2), y: Math.round(origin.y + box.y + box.height / 2) };
  xdo('mousemove', guess.x, guess.y);
  xdo('click', 1);
  const [{ hit, under }] = await shell.waitFor((m) => m.kind === 'calibrated', 20000).catch(() => {
    throw new Error(`the calibration click at ${JSON.stringify(guess)} (window at ${JSON.stringify(origin)}) never reached the page: ${JSON.stringify(canvasReport)}`);
  });
  const offset = { x: guess.x - hit.x, y: guess.y - hit.y };
  const side = 0.8 * Math.min(box.width, box.height);
  const at = (x, y) => ({
    x: Math.round(offset.x + box.x + (box.width - side) / 2 + x * side),
    y: Math.round(offset.y + box.y + (box.height - side) / 2 + y * side),
  });
  const line = (from, to, n = 12) => Array.from({ length: n + 1 }, (_, i) => at(from[0] + ((to[0] - from[0]) * i) / n, from[1] + ((to[1] - from[1]) * i) / n));

  await stroke(line([0.35, 0.42], [0.35, 0.78]));
  await stroke([...line([0.35, 0.52], [0.5, 0.42], 6), ...line([0.5, 0.42], [0.65, 0.52], 6), ...line([0.65, 0.52], [0.65, 0.78], 8)]);

  const [drawn] = await shell.waitFor((m) => m.kind === 'drawn' || m.kind === 'error', 120000);
  assert.equal(drawn.kind, 'drawn', `${drawn.message}; clicked ${JSON.stringify(guess)} (window at ${JSON.stringify(origin)}), page saw ${JSON.stringify(hit)} on ${under}`);
  // The panel read the hand-drawn n back (findings, or its quiet line), and the alphabet set every
  // letter, the dials' and the hand's, in a registered proof face.
  assert.ok(drawn.findings && (drawn.findings.length > 0 || drawn.quiet), JSON.stringify(drawn));
  assert.match(drawn.proofFace ?? '', /^TypesteadStudioProof\d+$/);
  assert.ok(drawn.alphabetLetters > 100, JSON.stringify(drawn));
  const [saved] = await shell.waitFor((m) => m.kind === 'saved' || m.kind === 'error', 120000);
  assert.equal(saved.kind, 'saved', saved.message);
  const [installed] = await shell.waitFor((m) => m.kind === 'installed' || m.kind === 'error', 90000);
  assert.equal(installed.text, '✓ installed', installed.title ?? installed.message);

  // A picture of the window after the install, for a person to look at when this test changes.
  mkdirSync(join(repoRoot, 'build', 'e2e'), { recursive: true });
  spawnSync('import', ['-window', 'root', join(repoRoot, 'build', 'e2e', 'glyph-studio.png')], { stdio: 'ignore' });

  const fonts = join(shell.home, '.local', 'share', 'fonts');
  const files = readdirSync(fonts).filter((f) => f.endsWith('.ttf'));
  assert.equal(files.length, 1, files.join(', '));
  const downloads = readdirSync(shell.home).filter((f) => f.endsWith('.ttf'));
  assert.deepEqual(downloads, files);
  const ots = spawnSync('ots-sanitize', [join(fonts, files[0]), '/dev/null'], { encoding: 'utf8' });
  assert.equal(ots.status, 0, ots.stdout + ots.stderr);
  const listed = execFileSync('fc-list', [':', 'family', 'file'], { env: { ...process.env, HOME: shell.home }, encoding: 'utf8' });
  assert.ok(listed.split('\n').some((l) => l.includes(join(fonts, files[0]))), listed);

  // The library (native scan) lists the installed family; and the drawing outlives a restart.
  const scanned = JSON.parse(execFileSync(join(repoRoot, 'build', 'typestead-invoke'), ['scan_fonts'], { env: { ...process.env, HOME: shell.home }, encoding: 'utf8', maxBuffer: 64 << 20 }));
  const ours = scanned.find((f) => f.path === join(fonts, files[0]));
  assert.ok(ours, 'the library scan lists the installed font');
  assert.match(ours.family, /^Untitled/);
  await shell.quit();
  for (const pid of processesWithEnv(`TYPESTEAD_DATA_DIR=${shell.home}/`)) process.kill(pid, 'SIGKILL');
  // The new run reports into a fresh file.
  second = await launchShell({ probe: 'glyph-studio.js', home: shell.home, prepare: (home) => rm(join(home, 'page-report.jsonl'), { force: true }) });
  const [reopened] = await second.waitFor((m) => m.kind === 'reopened' || m.kind === 'error' || m.kind === 'canvas', 120000);
  assert.equal(reopened.kind, 'reopened', JSON.stringify(reopened));
  assert.equal(reopened.strokes, 2);
  assert.equal(reopened.origin, 'n · by hand');
  await second.quit();
});
