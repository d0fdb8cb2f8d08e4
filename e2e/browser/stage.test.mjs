// The stage in Chromium against the real engine, with real fonts from Debian served through the
// scripted bridge: markers judged by HarfBuzz, the kit judged by ots-sanitize and fontTools,
// the clipboard granted and denied, and a face that cannot load.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { hbKerning } from '../judges/hbKerning.mjs';
import { launchChromium } from './harness.mjs';
import { installFakeShell } from './fakeShell.mjs';
import { BASE, engineRecords } from './page.mjs';

const INTER = '/usr/share/fonts/truetype/inter-vf/Inter.var.ttf';
const NOTO_SERIF = '/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf';

function record(path, family, postscriptName, axes = []) {
  return {
    id: `${path}#0`,
    postscript_name: postscriptName,
    full_name: `${family} Regular`,
    family,
    style: 'Regular',
    source: 'system',
    path,
    face_index: 0,
    format: 'ttf',
    axes,
    x_height_ratio: 0.55,
    cap_height_ratio: 0.73,
  };
}

const inter = record(INTER, 'Inter', 'Inter-Regular', [
  { tag: 'wght', name: 'Weight', min: 100, max: 900, default: 400 },
  { tag: 'slnt', name: 'Slant', min: -10, max: 0, default: 0 },
]);
const noto = record(NOTO_SERIF, 'Noto Serif', 'NotoSerif-Regular');
const broken = record('/gone/Broken.ttf', 'Brokenface Zz', 'Brokenface-Regular');

async function openStage(t, { permissions = [] } = {}) {
  const chromium = await launchChromium();
  t.after(() => chromium.close());
  await chromium.context.grantPermissions(permissions, { origin: BASE });
  const page = await chromium.context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const served = { [INTER]: INTER, [NOTO_SERIF]: NOTO_SERIF };
  await page.route('**/e2e-files/**', (route) => {
    const path = decodeURIComponent(new URL(route.request().url()).pathname.slice('/e2e-files'.length));
    if (!served[path]) return route.fulfill({ status: 404 });
    return route.fulfill({ status: 200, contentType: 'font/ttf', body: readFileSync(path) });
  });
  const engineUrl = new URL(process.env.TYPESTEAD_E2E_ENGINE_URL);
  await page.addInitScript(installFakeShell, {
    enginePort: Number(engineUrl.port),
    token: process.env.TYPESTEAD_E2E_ENGINE_TOKEN,
    records: [inter, noto, broken],
    files: { [inter.id]: `/e2e-files${INTER}`, [noto.id]: `/e2e-files${NOTO_SERIF}`, [broken.id]: '/e2e-files/gone/Broken.ttf' },
    launchLinks: [],
  });
  await page.goto(`${BASE}/#/color`);
  await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  await page.getByTestId('status-line').filter({ hasText: 'native scan' }).waitFor();
  return { page, errors };
}

async function pick(page, family) {
  await page.keyboard.press('/');
  const drawer = page.getByLabel('Library', { exact: true });
  await drawer.locator('.font-row-pick', { hasText: family }).first().click();
  await page.getByText(`typing in · ${family}`).waitFor();
}

async function setWordmark(page, text) {
  const box = page.getByRole('textbox', { name: 'hero wordmark text · click to edit' });
  await box.click();
  await page.keyboard.press('Control+A');
  await page.keyboard.type(text);
  return box;
}

async function markers(page) {
  return page.locator('.kerning-row .marker').evaluateAll((els) =>
    els.map((el) => ({ pair: el.dataset.pair, verdict: el.dataset.verdict, measured: Number(el.dataset.measured) })),
  );
}

const IDEALS = { AV: [-0.092, 0.02], Ya: [-0.092, 0.022], LY: [-0.116, 0.024], fi: [-0.06, 0.022] };
function verdictOf(pair, measured) {
  const [ideal, t] = IDEALS[pair];
  const d = Math.abs(measured - ideal);
  return d <= 0.4 * t ? 'kiss' : d <= 0.85 * t ? 'good' : d <= t ? 'ok' : d <= 2 * t ? 'off' : 'bad';
}

/** Waits until every marker agrees with HarfBuzz for the font at the given variations. */
async function expectMarkersMatchHarfBuzz(page, font, pairs, variations = '') {
  const expected = pairs.map((pair) => ({ pair, kern: hbKerning(font, pair, variations) }));
  let last = [];
  for (let i = 0; i < 100; i++) {
    last = await markers(page);
    const agree =
      last.length === expected.length &&
      expected.every((e, j) => last[j].pair === e.pair && Math.abs(last[j].measured - e.kern) < 0.002 && last[j].verdict === verdictOf(e.pair, e.kern));
    if (agree) return last;
    await page.waitForTimeout(100);
  }
  assert.fail(`markers ${JSON.stringify(last)} disagree with hb-shape ${JSON.stringify(expected)} (${variations || 'default'})`);
}

test('Inter: the wordmark draws in it, wght ticks change it, markers equal hb-shape at default and at bold', async (t) => {
  const { page, errors } = await openStage(t);
  await pick(page, 'Inter');
  await page.getByRole('button', { name: /reveal kerning \+ metrics/ }).click();
  const box = await setWordmark(page, 'AV Ya LY');
  assert.equal(await box.textContent(), 'AV Ya LY');
  await page.waitForFunction((id) => document.fonts.check(`16px "${id}"`), inter.id);
  await expectMarkersMatchHarfBuzz(page, INTER, ['AV', 'Ya', 'LY']);
  const width = async () => box.evaluate((el) => {
    const r = document.createRange();
    r.selectNodeContents(el);
    return r.getBoundingClientRect().width;
  });
  const regular = await width();

  await page.getByRole('button', { name: /^wght/ }).click();
  await page.getByTitle('snap wght to bold').click();
  assert.equal(await page.locator('.tuning-row.is-open .voice').textContent(), 'bold. assertive, brand voice.');
  assert.match(await box.getAttribute('style'), /font-variation-settings: "wght" 700, "slnt" 0/);
  assert.ok((await width()) > regular * 1.02, 'bold sets wider than regular');
  await expectMarkersMatchHarfBuzz(page, INTER, ['AV', 'Ya', 'LY'], 'wght=700');
  assert.deepEqual(errors, []);
});

test("Noto Serif's fi is measured without its ligature", async (t) => {
  const { page } = await openStage(t);
  await pick(page, 'Noto Serif');
  await page.getByRole('button', { name: /reveal kerning \+ metrics/ }).click();
  await setWordmark(page, 'fi');
  await page.waitForFunction((id) => document.fonts.check(`16px "${id}"`), noto.id);
  const [fi] = await expectMarkersMatchHarfBuzz(page, NOTO_SERIF, ['fi']);
  assert.ok(Math.abs(fi.measured) < 0.01, `fi measured ${fi.measured} em: a ligature was counted as kerning`);
});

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

test('a face that cannot load gets the stand-in badge, yields no kit and the report reaches the engine', async (t) => {
  const { page } = await openStage(t);
  await pick(page, 'Brokenface Zz');
  await page.getByText('stand-in face · Brokenface Zz could not be loaded').waitFor();
  let downloads = 0;
  page.on('download', () => downloads++);
  await page.getByRole('button', { name: '↗ kit' }).click();
  const panel = page.getByLabel('kit failed', { exact: false }).filter({ hasText: "the kit didn't ship." });
  await panel.waitFor();
  await page.getByRole('status').filter({ hasText: 'kit failed · see below' }).waitFor();
  assert.equal(downloads, 0);
  await panel.getByRole('button', { name: '↗ send to the agent' }).click();
  await panel.getByText('✓ report sent').waitFor();
  const reports = [...engineRecords('failure-reports.jsonl'), ...engineRecords('crash-reports.jsonl')];
  assert.ok(
    reports.some((r) => JSON.stringify(r).includes('Brokenface Zz')),
    'the engine kept no report naming the face',
  );
});

function pngFacts(file) {
  const [w, h, corner, ink] = execFileSync('convert', [file, '-format', '%w %h %[fx:p{0,0}.a] %[fx:mean.a*w*h]\n', 'info:'])
    .toString()
    .trim()
    .split(' ');
  return { width: Number(w), height: Number(h), cornerAlpha: Number(corner), ink: Number(ink) };
}

test('every PNG has its pixel size; the wordmark is an upright cutout whose ink matches hb-view', async (t) => {
  const { page } = await openStage(t);
  await pick(page, 'Inter');
  await setWordmark(page, 'Type');
  await page.getByRole('button', { name: /^wght/ }).click();
  await page.getByTitle('snap wght to bold').click();
  const dir = mkdtempSync(join(tmpdir(), 'typestead-png-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const save = async (label, done) => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: label, exact: true }).click()]);
    await page.getByRole('status').filter({ hasText: done }).waitFor();
    const file = join(dir, download.suggestedFilename());
    await download.saveAs(file);
    return file;
  };

  const wordmark = await save('↗ wordmark', '✓ wordmark saved');
  assert.match(wordmark, /typestead-inter-type-cutout\.png$/);
  const facts = pngFacts(wordmark);
  assert.deepEqual([facts.width, facts.height, facts.cornerAlpha], [4800, 1200, 0]);
  // The same text, size (420 logical px at scale 2) and weight drawn by HarfBuzz.
  const judge = join(dir, 'judge.png');
  execFileSync('hb-view', ['--font-size=840', '--variations=wght=700', '--background=#00000000', '--foreground=#000000', '-O', 'png', '-o', judge, INTER, 'Type']);
  const reference = pngFacts(judge).ink;
  assert.ok(Math.abs(facts.ink - reference) / reference < 0.05, `wordmark ink ${facts.ink} against hb-view ${reference}`);

  const specimen = pngFacts(await save('↗ specimen', '✓ specimen saved'));
  assert.deepEqual([specimen.width, specimen.height], [2160, 2700]);
  const twoUp = pngFacts(await save('↗ 2-up', '✓ specimen saved'));
  assert.deepEqual([twoUp.width, twoUp.height], [4320, 2700]);
});

test('an image of a face that cannot load is refused and the export panel offers a retry', async (t) => {
  const { page } = await openStage(t);
  await pick(page, 'Brokenface Zz');
  let downloads = 0;
  page.on('download', () => downloads++);
  await page.getByRole('button', { name: '↗ specimen', exact: true }).click();
  const panel = page.getByLabel('export failed').filter({ hasText: "the specimen didn't ship." });
  await panel.waitFor();
  await panel.getByRole('button', { name: '→ technical detail' }).click();
  await panel.getByText(/Brokenface Zz could not be loaded for rendering/).waitFor();
  await panel.getByRole('button', { name: '↺ try again' }).click();
  await page.getByRole('status').filter({ hasText: 'specimen failed · see below' }).waitFor();
  assert.equal(downloads, 0);
});
