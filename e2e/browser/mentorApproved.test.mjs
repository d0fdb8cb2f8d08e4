// The approved typefaces of an assignment that are installed here, found through the native scan
// (a scripted bridge) and the real engine's lists, and sent with the question.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchChromium } from './harness.mjs';
import { installFakeShell, nativeRecord } from './fakeShell.mjs';
import { BASE } from './page.mjs';

const ENGINE = process.env.TYPESTEAD_E2E_ENGINE_URL;
const TOKEN = process.env.TYPESTEAD_E2E_ENGINE_TOKEN;
const PROVIDER = process.env.TYPESTEAD_E2E_PROVIDER_URL;

const records = [
  nativeRecord('AGaramondPro-Regular.otf', 'Adobe Garamond Pro', 'Regular', 'AGaramondPro-Regular'),
  nativeRecord('AGaramondPro-Italic.otf', 'Adobe Garamond Pro', 'Italic', 'AGaramondPro-Italic'),
  nativeRecord('Bodoni72.ttc', 'Bodoni 72', 'Book', 'BodoniSvtyTwoITCTT-Book'),
  nativeRecord('Chewy-Regular.ttf', 'Chewy', 'Regular', 'Chewy-Regular'),
];

async function openInShell(t) {
  const chromium = await launchChromium();
  t.after(() => chromium.close());
  const page = await chromium.context.newPage();
  await page.addInitScript(installFakeShell, { enginePort: Number(new URL(ENGINE).port), token: TOKEN, records, files: {}, launchLinks: [] });
  await page.goto(`${BASE}/`);
  return page.getByRole('dialog', { name: 'the mentor' });
}

const post = (url, body, headers = {}) => fetch(url, { method: 'POST', headers: { 'content-type': 'application/json', ...headers }, body: JSON.stringify(body) });

test("an assignment's approved families found on this Mac are shown and go with the question", async (t) => {
  await post(`${ENGINE}/api/settings/model-key`, { key: 'sk-or-v1-0123456789abcdef0123456789abcdef' }, { 'x-typestead-token': TOKEN });
  await post(`${PROVIDER}/__fake/reset`, {});
  const mentor = await openInShell(t);
  const classes = [
    // Each class's own list: Bodoni is approved in TY 110, not in DT 120.
    ['TY 110 Typography 1', /Anatomy/, ['Bodoni · Bodoni 72', 'Garamond · Adobe Garamond Pro']],
    ['DT 120 Design Technologies', /Business Card/, ['Garamond · Adobe Garamond Pro']],
  ];
  for (const [label, assignment, expected] of classes) {
    // The first run asks for the class; later the header's list changes it.
    if (label === classes[0][0]) await mentor.getByRole('button', { name: new RegExp(label) }).click();
    else await mentor.getByLabel('your class').selectOption({ label });
    await mentor.getByRole('navigation', { name: 'assignments' }).getByRole('button', { name: assignment }).click();
    const card = mentor.getByRole('region', { name: 'approved typefaces on this Mac' });
    await card.getByRole('listitem').first().waitFor();
    assert.deepEqual((await card.getByRole('listitem').allTextContents()).sort(), expected);
  }

  await mentor.getByTestId('model-status').filter({ hasNotText: 'Checking models…' }).waitFor();
  await mentor.getByLabel('your question').fill('Which serif should I use?');
  await mentor.getByRole('button', { name: 'ask', exact: true }).click();
  await mentor.locator('.mentor-voice[data-status="done"]').nth(1).waitFor();
  const requests = (await (await fetch(`${PROVIDER}/__fake/requests`)).json()).requests.filter((r) => r.url.endsWith('/chat/completions'));
  assert.equal(requests.length, 2);
  for (const r of requests) assert.match(JSON.stringify(r.body), /Approved typefaces installed on this Mac: Garamond \(Adobe Garamond Pro\)/);
});
