// The stage in the real window: Debian's Inter variable font (a system face, so installing its
// tuned copy into the throwaway home's font folder is a real install), markers measured by WebKit
// against hb-shape, the kit saved into the downloads folder, and the tuned face installed, known
// to fontconfig and listed by the library after the watcher's event.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { hbKerning } from '../judges/hbKerning.mjs';
import { launchShell, repoRoot } from './shell.mjs';
import { stageProbe } from './stageProbe.mjs';

const INTER = '/usr/share/fonts/truetype/inter-vf/Inter.var.ttf';
const shots = join(repoRoot, 'build', 'e2e');
mkdirSync(shots, { recursive: true });

function assertMarkersMatch(markers, variations) {
  assert.deepEqual(markers.map((m) => m.pair), ['AV', 'Ya', 'LY']);
  for (const m of markers) {
    const judge = hbKerning(INTER, m.pair, variations);
    assert.ok(Math.abs(m.measured - judge) < 0.002, `${m.pair} at ${variations || 'default'}: WebKit ${m.measured}, hb-shape ${judge}`);
  }
}

test('Inter in the real window: markers, kit, install', async (t) => {
  const shell = await launchShell({ probe: stageProbe('stage.js') });
  t.after(() => shell.dispose());

  const [ready] = await shell.waitFor((m) => m.kind === 'ready-for-screenshot' || m.kind === 'error', 180000);
  assert.notEqual(ready.kind, 'error', `${ready.message}\n${ready.stage}\n${ready.tiles}`);
  execFileSync('import', ['-window', 'root', join(shots, 'stage.png')]);

  const [result] = await shell.waitFor((m) => m.kind === 'stage' || m.kind === 'error', 180000);
  assert.notEqual(result.kind, 'error', `${result.message}\n${result.stage}`);
  assertMarkersMatch(result.regular, '');
  assertMarkersMatch(result.bold, 'wght=700');
  assert.equal(result.kit, '✓ kit saved');
  // The compositions drawn by WebKit: full size at scale 2 (or more), each part where it belongs.
  for (const kind of ['spread', 'screen']) {
    const [w, h] = result.thumbs[kind].size;
    assert.ok(w >= 2160 && w * 1350 === h * 1080, `${kind} is ${w} × ${h}`);
  }
  const near = (rgb, hex) => rgb.every((v, i) => Math.abs(v - parseInt(hex.slice(1 + 2 * i, 3 + 2 * i), 16)) <= 6);
  const [rule, page] = result.thumbs.spread.points;
  assert.ok(near(rule, '#111111') && near(page, '#f1ebde'), JSON.stringify(result.thumbs.spread));
  const [bezel, screen] = result.thumbs.screen.points;
  assert.ok(near(bezel, '#111111') && near(screen, '#fbf9f3'), JSON.stringify(result.thumbs.screen));
  // Without a configured downloads folder, files land in the home folder.
  const zips = readdirSync(shell.home).filter((f) => f.endsWith('.zip'));
  assert.equal(zips.length, 1);
  assert.match(zips[0], /^inter-ts-0-040em-1-18-wght700(-slnt0)?-recipe\.zip$/);

  assert.match(result.install, /✓ installed system-wide/);
  const fonts = join(shell.home, '.local', 'share', 'fonts');
  const installed = readdirSync(fonts).filter((f) => f.endsWith('.ttf'));
  assert.equal(installed.length, 1);
  assert.match(installed[0], /^inter-ts-0-040em-1-18-wght700(-slnt0)?\.ttf$/);
  const families = execFileSync('fc-list', [':', 'family'], { env: { ...process.env, HOME: shell.home } }).toString();
  assert.match(families, /Inter \(TS \+0\.040em 1\.18 wght700( slnt0)?\)/);
  assert.ok(result.listed.some((f) => /^Inter \(TS \+0\.040em 1\.18 wght700( slnt0)?\)$/.test(f)), JSON.stringify(result.listed));
  await shell.quit();
});
