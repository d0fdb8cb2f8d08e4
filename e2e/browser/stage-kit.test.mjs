// The kit and the clipboard from the stage in Chromium: fontTools and ots-sanitize judge the font.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openStage, pick, INTER } from './stagePage.mjs';

test('the kit of Inter at bold with label tracking is the fontTools instance plus tracking and passes ots-sanitize', async (t) => {
  const { page } = await openStage(t);
  await pick(page, 'Inter');
  await page.getByRole('button', { name: /^wght/ }).click();
  await page.getByTitle('snap wght to bold').click();
  await page.getByRole('button', { name: /^tracking/ }).click();
  await page.getByTitle('snap tracking to label').click();
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: '↗ kit' }).click()]);
  await page.getByRole('status').filter({ hasText: '✓ kit saved' }).waitFor();
  const dir = mkdtempSync(join(tmpdir(), 'typestead-kit-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const zip = join(dir, download.suggestedFilename());
  await download.saveAs(zip);
  execFileSync('unzip', ['-q', zip, '-d', dir]);
  const font = readdirSync(dir).find((f) => f.endsWith('.ttf'));
  assert.ok(font, 'the kit holds a font');
  execFileSync('ots-sanitize', [join(dir, font), join(dir, 'sanitized.ttf')]);
  const compare = `
import sys
from fontTools.ttLib import TTFont
from fontTools.varLib.instancer import instantiateVariableFont
kit = TTFont(sys.argv[1])
ref = instantiateVariableFont(TTFont(sys.argv[2]), {"wght": 700, "slnt": 0})
delta = round(0.04 * ref["head"].unitsPerEm)
assert "fvar" not in kit, "the kit is still variable"
bad = [g for g in "AVYaLHxg" if kit["hmtx"][kit.getBestCmap()[ord(g)]][0] != ref["hmtx"][ref.getBestCmap()[ord(g)]][0] + delta]
assert not bad, f"advances differ for {bad}"
print(kit["name"].getDebugName(1))
`;
  const family = execFileSync('/usr/bin/python3', ['-c', compare, join(dir, font), INTER]).toString().trim();
  assert.match(family, /^Inter \(TS \+0\.040em 1\.18 wght700 slnt0\)$/);
});

test('copy css: granted writes the clipboard, denied shows the css selected', async (t) => {
  const granted = await openStage(t, { permissions: ['clipboard-read', 'clipboard-write'] });
  await pick(granted.page, 'Noto Serif');
  await granted.page.getByRole('button', { name: '↗ copy css' }).click();
  await granted.page.getByRole('status').filter({ hasText: 'css copied' }).waitFor();
  const text = await granted.page.evaluate(() => navigator.clipboard.readText());
  assert.equal(text.split('\n')[0], 'font-family: "Noto Serif", serif;');

  const denied = await openStage(t);
  await denied.page.evaluate(() => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException('denied', 'NotAllowedError'));
    document.execCommand = () => false;
  });
  await pick(denied.page, 'Noto Serif');
  await denied.page.getByRole('button', { name: '↗ copy css' }).click();
  await denied.page.getByText('copy blocked · here is the css, selected. copy it yourself.').waitFor();
  const selected = await denied.page.evaluate(() => {
    const area = document.querySelector('.css-blocked textarea');
    return area.value.slice(area.selectionStart, area.selectionEnd);
  });
  assert.match(selected, /^font-family: "Noto Serif", serif;\nfont-size: 1rem;/);
});
