// The built page in Chromium against a real engine: routes, uploads, drops, crash reports, opt-out.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { engineRecords, fixtureFont, openBareFrame, openPage } from './page.mjs';

test('a start on an empty hash opens the mentor route', async (t) => {
  const { page } = await openPage(t, '');
  assert.equal(await page.locator('[data-overlay="mentor"]').count(), 1);
  assert.equal(await page.locator('[data-overlay="color"]').count(), 0);
});

test('a start on "#/color" opens the color lab and not the mentor; closing clears the hash', async (t) => {
  const { page } = await openPage(t, '#/color');
  assert.equal(await page.locator('[data-overlay="color"]').count(), 1);
  assert.equal(await page.locator('[data-overlay="mentor"]').count(), 0);
  const depth = await page.evaluate(() => history.length);
  await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  assert.equal(await page.evaluate(() => location.hash), '');
  assert.equal(await page.evaluate(() => history.length), depth);
  assert.equal(await page.locator('[data-overlay="color"]').count(), 0);
});

test('two uploaded fonts are listed before the catalogue, searchable and drawable', async (t) => {
  const { page, errors } = await openBareFrame(t, { skipAccess: false });
  const fonts = [await fixtureFont(page, 'Chewy-Regular.ttf'), await fixtureFont(page, 'InstrumentSerif-Italic.ttf')];
  await page.getByLabel('upload font files').setInputFiles(fonts);
  // The two uploads, then the catalogue's three faces (two static weights and one variable face).
  await page.getByTestId('status-line').filter({ hasText: '5 typefaces on file' }).waitFor();

  await page.keyboard.press('/');
  const drawer = page.getByLabel('Library', { exact: true });
  await drawer.locator('.font-row').first().waitFor();
  assert.deepEqual(await drawer.locator('.font-row-family').allTextContents(), [
    'Chewy-Regular',
    'InstrumentSerif-Italic',
    'Fixture Sans',
    'Fixture Sans',
    'Fixture Flex',
  ]);

  const search = drawer.getByRole('searchbox');
  assert.equal(await search.getAttribute('placeholder'), 'search 5 typefaces');
  await search.fill('SERIF');
  await page.waitForFunction(() => document.querySelectorAll('.font-row').length === 1);
  assert.deepEqual(await drawer.locator('.font-row-family').allTextContents(), ['InstrumentSerif-Italic']);

  await drawer.locator('.font-row-pick').first().click();
  await page.getByTestId('status-line').filter({ hasText: 'in view: InstrumentSerif-Italic' }).waitFor();
  await page.waitForFunction(() => document.fonts.check('16px "upload:InstrumentSerif-Italic.ttf"'));
  assert.deepEqual(errors, []);
});

test('a dropped recipe file reaches the recipe import, a dropped picture gets advice', async (t) => {
  const { page } = await openBareFrame(t);
  const drop = (files) =>
    page.evaluate((list) => {
      const data = new DataTransfer();
      for (const f of list) data.items.add(new File([f.body], f.name, { type: f.type }));
      document.querySelector('.frame-main').dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data }));
    }, files);

  await drop([{ name: 'shot.png', type: 'image/png', body: 'x' }]);
  await page.getByRole('status').filter({ hasText: 'drop pictures in the vision chat or the mentor, not here.' }).waitFor();

  const recipe = JSON.stringify({ schemaVersion: 1, source: { family: 'Chewy', style: 'Regular', postscriptName: 'Chewy-Regular' }, tuning: { tracking: 0.02 } });
  await drop([{ name: 'shot.png', type: 'image/png', body: 'x' }, { name: 'recipe.JSON', type: 'application/json', body: recipe }]);
  // The library is empty, so the import finds the recipe but not its face.
  await page.getByRole('status').filter({ hasText: 'recipe is for Chewy. install it and try again.' }).waitFor();
});

test('an uncaught error shows the crash screen and "send report" reaches the engine', async (t) => {
  const { page } = await openBareFrame(t);
  await page.keyboard.press('/');
  await page.evaluate(() => setTimeout(() => { throw new RangeError('e2e boom'); }, 0));
  const crash = page.getByRole('alertdialog', { name: 'Typestead crash' });
  await crash.waitFor();
  assert.match(await crash.textContent(), /RangeError: e2e boom/);
  assert.match(await crash.textContent(), /library-open/);

  await crash.getByPlaceholder('One sentence is enough.').fill('opening the library');
  await crash.getByRole('button', { name: 'send report' }).click();
  await crash.getByText('✓ report sent').waitFor();
  const shownId = (await crash.textContent()).match(/Report id: ([0-9a-f-]+)\./)?.[1];
  const stored = engineRecords('crash-reports.jsonl').find((r) => r.id === shownId);
  assert.ok(stored, `the engine stored no report with id ${shownId}`);
  assert.equal(stored.survey, 'opening the library');
  assert.equal(stored.error.name, 'RangeError');
  assert.equal(stored.error.message, 'e2e boom');
  assert.deepEqual(stored.lastActions.map((a) => a.kind), ['color-open', 'library-open', 'crash']);
  assert.equal(stored.env.inShell, false);
});

test('opting out stops usage events; actions are still logged', async (t) => {
  const { page } = await openBareFrame(t);
  const events = [];
  page.on('request', (r) => {
    if (new URL(r.url()).pathname === '/api/telemetry/event') events.push(r.postData());
  });
  await page.locator('.frame-header').getByRole('button', { name: /002 vision/ }).click();
  await waitUntil(() => engineRecords('events.jsonl').some((e) => e.kind === 'chat-open'));

  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: 'BETA' }).click();
  await page.getByRole('button', { name: 'opt out for this device' }).click();
  const before = events.length;
  const storedBefore = engineRecords('events.jsonl').length;
  await page.locator('.frame-header').getByRole('button', { name: /001 library/ }).click();
  await page.keyboard.press('Escape');
  await page.waitForTimeout(500);
  assert.equal(events.length, before);
  assert.equal(engineRecords('events.jsonl').length, storedBefore);
  const kinds = await page.evaluate(() => JSON.parse(localStorage.getItem('typestead.telemetry.actions')).map((a) => a.kind));
  assert.ok(kinds.includes('library-open'));
});

async function waitUntil(check, timeoutMs = 5000) {
  const deadline = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > deadline) throw new Error('timed out waiting');
    await new Promise((r) => setTimeout(r, 50));
  }
}

test('a favourite marked in one window shows in another window of the page', async (t) => {
  const first = await openBareFrame(t, { skipAccess: false });
  const second = await openBareFrame(t, { skipAccess: false, context: first.context });
  for (const { page } of [first, second]) {
    await page.getByLabel('upload font files').setInputFiles([await fixtureFont(page, 'Chewy-Regular.ttf')]);
    await page.keyboard.press('/');
    await page.locator('.font-row').first().waitFor();
  }
  const star = (page) => page.locator('.font-row').first().locator('.star');
  assert.equal(await star(second.page).getAttribute('aria-pressed'), 'false');
  assert.equal(await second.page.getByRole('button', { name: '★ gallery' }).count(), 0);

  await star(first.page).click();
  await second.page.waitForFunction(() => document.querySelector('.font-row .star')?.getAttribute('aria-pressed') === 'true');
  await second.page.keyboard.press('Escape');
  await second.page.getByRole('button', { name: '★ gallery' }).waitFor();
});
