// The page's in-app paths, driven through a scripted bridge object against the real engine.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchChromium } from './harness.mjs';
import { installFakeShell, nativeRecord } from './fakeShell.mjs';
import { BASE, engineRecords } from './page.mjs';

const chewy = nativeRecord('Chewy-Regular.ttf', 'Chewy', 'Regular', 'Chewy-Regular');
const serif = nativeRecord('InstrumentSerif-Italic.ttf', 'Instrument Serif', 'Italic', 'InstrumentSerif-Italic');
const files = {
  [chewy.id]: '/fixtures/Chewy-Regular.ttf',
  [serif.id]: '/fixtures/InstrumentSerif-Italic.ttf',
};

async function openInShell(t, { records, launchLinks = [] }) {
  const chromium = await launchChromium();
  t.after(() => chromium.close());
  const page = await chromium.context.newPage();
  const engineUrl = new URL(process.env.TYPESTEAD_E2E_ENGINE_URL);
  await page.addInitScript(installFakeShell, {
    enginePort: Number(engineUrl.port),
    token: process.env.TYPESTEAD_E2E_ENGINE_TOKEN,
    records,
    files,
    launchLinks,
  });
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  await page.goto(`${BASE}/#/color`);
  await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  return { page, requests, engineUrl: engineUrl.origin };
}

test('the native scan fills the library, the catalogue follows, and a folder change shows up', async (t) => {
  const { page, requests, engineUrl } = await openInShell(t, { records: [chewy] });
  const status = page.getByTestId('status-line');
  // One scanned face, then the catalogue's three through the engine at its own address.
  await status.filter({ hasText: '4 typefaces on file · native scan' }).waitFor();
  assert.ok(requests.includes(`${engineUrl}/api/google-fonts/catalog`), 'the catalogue was asked of the engine directly');
  assert.equal(await page.getByRole('dialog', { name: /access/ }).count(), 0);

  await page.evaluate((next) => {
    window.__fakeShell.setRecords(next);
    // A burst of watcher events becomes one rescan.
    for (let i = 0; i < 5; i++) window.__fakeShell.emit('typestead:library-changed', null);
  }, [chewy, serif]);
  await status.filter({ hasText: '5 typefaces on file · native scan' }).waitFor();
  const scans = await page.evaluate(() => window.__fakeShell.calls.filter(([c]) => c === 'scan_fonts').length);
  assert.equal(scans, 2);

  await page.keyboard.press('/');
  const drawer = page.getByLabel('Library', { exact: true });
  await drawer.locator('.font-row').first().waitFor();
  assert.deepEqual((await drawer.locator('.font-row-family').allTextContents()).slice(0, 2), ['Chewy', 'Instrument Serif']);
  await drawer.locator('.font-row-pick').nth(1).click();
  await status.filter({ hasText: 'in view: Instrument Serif' }).waitFor();
  await page.waitForFunction((id) => document.fonts.check(`16px "${id}"`), serif.id);
  // Rows in view load their own face, the picked one included; no face is loaded twice.
  const loads = await page.evaluate(() => window.__fakeShell.calls.filter(([c]) => c === 'load_font_bytes').map(([, a]) => a.id));
  assert.ok(loads.includes(serif.id));
  assert.equal(new Set(loads).size, loads.length);
});

test('usage events go to the engine with the token; a launch link picks its face after the scan', async (t) => {
  const before = engineRecords('events.jsonl').filter((e) => e.kind === 'font-pick').length;
  const { page, requests, engineUrl } = await openInShell(t, { records: [chewy, serif], launchLinks: ['typestead://font/Chewy-Regular'] });
  await page.getByTestId('status-line').filter({ hasText: 'in view: Chewy' }).waitFor();
  await waitUntil(() => engineRecords('events.jsonl').filter((e) => e.kind === 'font-pick').length > before);
  const pick = engineRecords('events.jsonl').filter((e) => e.kind === 'font-pick').at(-1);
  assert.equal(pick.detail, 'Chewy');
  assert.ok(requests.includes(`${engineUrl}/api/telemetry/event`));
  assert.ok(!requests.some((u) => u.endsWith('/api/telemetry/event') && !u.startsWith(engineUrl)), 'no event went to the page origin');
});

async function waitUntil(check, timeoutMs = 5000) {
  const deadline = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > deadline) throw new Error('timed out waiting');
    await new Promise((r) => setTimeout(r, 50));
  }
}
