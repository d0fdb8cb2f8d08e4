// Shared steps of the vision chat's browser tests: the scripted provider, the engine's key, the chat.
import assert from 'node:assert/strict';
import { BASE, fixtureFont, openBareFrame } from './page.mjs';
import { launchChromium } from './harness.mjs';
import { installFakeShell } from './fakeShell.mjs';

const PROVIDER = process.env.TYPESTEAD_E2E_PROVIDER_URL ?? '';
const ENGINE = process.env.TYPESTEAD_E2E_ENGINE_URL ?? '';
const TOKEN = process.env.TYPESTEAD_E2E_ENGINE_TOKEN ?? '';
export const GOOD_KEY = 'sk-or-v1-e2e0good0key0000000000000000000005678';
export const BAD_KEY = 'sk-or-v1-e2e0bad0key00000000000000000000009999';

export async function control(path, body) {
  const res = await fetch(`${PROVIDER}/__fake/${path}`, { method: body === undefined ? 'GET' : 'POST', headers: { 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body) });
  return res.json();
}

export async function chatRequests() {
  return (await control('requests')).requests.filter((r) => r.url.endsWith('/chat/completions'));
}

/** Puts the engine's key in a known state without going through a page. */
export async function engineKey(key) {
  await control('key', { status: 200, body: { data: { label: 'e2e', limit: null, limit_remaining: null, is_free_tier: false, usage: 0 } } });
  const res = await fetch(`${ENGINE}/api/settings/model-key`, { method: 'POST', headers: { 'content-type': 'application/json', 'x-typestead-token': TOKEN }, body: JSON.stringify({ key }) });
  assert.equal(res.status, 200);
}

export async function openChat(t, { fonts = [] } = {}) {
  await control('reset', {});
  const opened = await openBareFrame(t, { skipAccess: false });
  const { page } = opened;
  if (fonts.length) {
    await page.getByLabel('upload font files').setInputFiles(await Promise.all(fonts.map((f) => fixtureFont(page, f))));
    await page.getByTestId('status-line').filter({ hasText: /typefaces? on file/ }).waitFor();
  }
  const accessSkip = page.locator('.access-dialog').getByRole('button', { name: 'skip' });
  if (await accessSkip.count()) await accessSkip.click();
  await page.getByRole('button', { name: /002\s*vision/ }).first().click();
  await page.getByTestId('model-status').first().filter({ hasNotText: 'Checking models…' }).waitFor();
  return opened;
}

/** Reloads the page on the colour lab's route (a bare start opens the mentor), then opens the chat again. */
export async function reloadChat(page) {
  await page.evaluate(() => {
    location.hash = '#/color';
    location.reload();
  });
  await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  await page.locator('.access-dialog').getByRole('button', { name: 'skip' }).click();
  await page.getByRole('button', { name: /002\s*vision/ }).first().click();
}

export async function send(page, brief) {
  await page.getByLabel('your brief').fill(brief);
  await page.getByRole('button', { name: 'send →' }).click();
}

/** A tab of a fresh Chromium, not yet loaded, whose page will start with the coach tour done. */
export async function newTourlessPage(t) {
  const chromium = await launchChromium();
  t.after(() => chromium.close());
  const page = await chromium.context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.addInitScript(() => localStorage.setItem('typestead.coach.v2', 'done'));
  return { page, errors };
}

/**
 * The page as the shell runs it (the scripted bridge), talking straight to `engine` (default: the
 * run's engine), with the coach tour already done. `launchLinks` arrive as the app starts.
 */
export async function openShellPage(t, { engine = { url: ENGINE, token: TOKEN }, launchLinks = [] } = {}) {
  const { page, errors } = await newTourlessPage(t);
  await page.addInitScript(installFakeShell, { enginePort: Number(new URL(engine.url).port), token: engine.token, records: [], files: {}, launchLinks });
  await page.goto(`${BASE}/#/color`);
  await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  return { page, errors };
}

export async function openVision(page) {
  await page.getByRole('button', { name: /002\s*vision/ }).first().click();
  await page.getByTestId('model-status').first().filter({ hasNotText: 'Checking models…' }).waitFor();
}
