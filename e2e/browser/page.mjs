// Helpers shared by the browser tests: a fresh Chromium per test and the page under test.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchChromium } from './harness.mjs';

export const BASE = process.env.TYPESTEAD_E2E_URL ?? 'http://127.0.0.1:5175';
const ENGINE_DATA = process.env.TYPESTEAD_E2E_ENGINE_DATA ?? '';

/** The records the engine kept in one of its telemetry logs. */
export function engineRecords(file) {
  const path = join(ENGINE_DATA, 'telemetry', file);
  if (!existsSync(path)) return [];
  return readFileSync(path, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

/** Opens the page at `hash` in a fresh browser (or another tab of `context`); collects page errors. */
export async function openPage(t, hash = '', context = null) {
  if (!context) {
    const chromium = await launchChromium();
    t.after(() => chromium.close());
    context = chromium.context;
  }
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${BASE}/${hash}`);
  await page.locator('.frame').waitFor();
  return { page, errors, context };
}

export async function fixtureFont(page, name) {
  const bytes = await page.evaluate(async (n) => Array.from(new Uint8Array(await (await fetch(`/fixtures/${n}`)).arrayBuffer())), name);
  return { name, mimeType: 'font/ttf', buffer: Buffer.from(bytes) };
}

/** A page with nothing over the frame: every start opens a route overlay, so close it first. */
export async function openBareFrame(t, { skipAccess = true, context = null } = {}) {
  const opened = await openPage(t, '#/color', context);
  await opened.page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  if (skipAccess) await opened.page.getByRole('button', { name: 'skip' }).click();
  return opened;
}
