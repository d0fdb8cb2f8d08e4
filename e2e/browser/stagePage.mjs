// What the stage's browser tests share: real fonts from Debian served through the scripted
// bridge, a fresh Chromium per test, and small helpers to pick, type and read markers.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { hbKerning } from '../judges/hbKerning.mjs';
import { launchChromium } from './harness.mjs';
import { installFakeShell } from './fakeShell.mjs';
import { BASE } from './page.mjs';

export const INTER = '/usr/share/fonts/truetype/inter-vf/Inter.var.ttf';
export const NOTO_SERIF = '/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf';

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

export const inter = record(INTER, 'Inter', 'Inter-Regular', [
  { tag: 'wght', name: 'Weight', min: 100, max: 900, default: 400 },
  { tag: 'slnt', name: 'Slant', min: -10, max: 0, default: 0 },
]);
export const noto = record(NOTO_SERIF, 'Noto Serif', 'NotoSerif-Regular');
export const broken = record('/gone/Broken.ttf', 'Brokenface Zz', 'Brokenface-Regular');

export async function openStage(t, { permissions = [], initScripts = [] } = {}) {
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
    // The broken face has no file: loading its bytes fails the way a vanished file does.
    files: { [inter.id]: `/e2e-files${INTER}`, [noto.id]: `/e2e-files${NOTO_SERIF}` },
    launchLinks: [],
  });
  for (const script of initScripts) await page.addInitScript(script);
  await page.goto(`${BASE}/#/color`);
  await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  await page.getByTestId('status-line').filter({ hasText: 'native scan' }).waitFor();
  return { page, errors };
}

export async function pick(page, family) {
  await page.keyboard.press('/');
  const drawer = page.getByLabel('Library', { exact: true });
  await drawer.locator('.font-row-pick', { hasText: family }).first().click();
  await page.getByText(`typing in · ${family}`).waitFor();
}

export async function setWordmark(page, text) {
  const box = page.getByRole('textbox', { name: 'hero wordmark text · click to edit' });
  await box.click();
  await page.keyboard.press('Control+A');
  await page.keyboard.type(text);
  return box;
}

export async function markers(page) {
  return page.locator('.kerning-row .marker').evaluateAll((els) =>
    els.map((el) => ({ pair: el.dataset.pair, verdict: el.dataset.verdict, measured: Number(el.dataset.measured) })),
  );
}

const IDEALS = { AV: [-0.092, 0.02], Ya: [-0.092, 0.022], LY: [-0.116, 0.024], fi: [-0.06, 0.022] };
export function verdictOf(pair, measured) {
  const [ideal, t] = IDEALS[pair];
  const d = Math.abs(measured - ideal);
  return d <= 0.4 * t ? 'kiss' : d <= 0.85 * t ? 'good' : d <= t ? 'ok' : d <= 2 * t ? 'off' : 'bad';
}

/** Waits until every marker agrees with HarfBuzz for the font at the given variations. */
export async function expectMarkersMatchHarfBuzz(page, font, pairs, variations = '') {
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


export function pngFacts(file) {
  const [w, h, corner] = execFileSync('convert', [file, '-format', '%w %h %[fx:p{0,0}.a]', 'info:']).toString().trim().split(' ');
  // Ink is the sum of coverage: the alpha channel on its own, white where opaque.
  const [ink, box] = execFileSync('convert', [file, '-alpha', 'extract', '-format', '%[fx:mean*w*h] %@', 'info:']).toString().trim().split(' ');
  return { width: Number(w), height: Number(h), cornerAlpha: Number(corner), ink: Number(ink), box };
}

