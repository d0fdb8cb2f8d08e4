// Streamed answers of the vision chat in Chromium against the real engine, which talks to the scripted fake provider.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { GOOD_KEY, chatRequests, control, engineKey, openChat, reloadChat, send } from './visionPage.mjs';

test('an answer streams in token by token; stop closes the provider request within a second', async (t) => {
  await engineKey(GOOD_KEY);
  const { page } = await openChat(t);
  await control('script', { text: 'One two three four five six seven eight nine ten eleven twelve.', tokenChars: 4, firstTokenDelayMs: 200, delayMs: 250 });
  await send(page, 'A quiet book about marble');
  const text = page.getByTestId('answer-text').last();
  await text.filter({ hasText: 'One two' }).waitFor();
  const early = await text.textContent();
  await page.waitForTimeout(800);
  const later = await text.textContent();
  assert.ok(later.length > early.length, `the text grew (${JSON.stringify(early)} → ${JSON.stringify(later)})`);
  assert.ok(later.endsWith('▍'), 'a cursor while streaming');

  const stoppedAt = Date.now();
  await page.getByRole('button', { name: 'stop', exact: true }).click();
  await page.getByText('you stopped this answer').waitFor();
  let closed = null;
  for (let i = 0; i < 20 && !closed; i++) {
    closed = (await chatRequests()).at(-1)?.closed;
    if (!closed) await new Promise((r) => setTimeout(r, 100));
  }
  assert.ok(closed && closed - stoppedAt < 1000, 'the provider request closed within a second');
  const kept = await page.getByTestId('answer-text').last().textContent();
  assert.ok(kept.startsWith('One two'), 'the partial text stays');
  assert.ok(!kept.includes('▍'));
});

test('a reload in mid-answer leaves "this answer never finished" with the text so far', async (t) => {
  await engineKey(GOOD_KEY);
  const { page } = await openChat(t);
  await control('script', { text: 'Half of an answer that keeps going for a long while yet', tokenChars: 5, delayMs: 300 });
  await send(page, 'A slow one');
  await page.getByTestId('answer-text').last().filter({ hasText: 'Half of an' }).waitFor();
  await reloadChat(page);
  await page.getByText('this answer never finished').waitFor();
  assert.match(await page.getByTestId('answer-text').last().textContent(), /^Half of an/);
});

test('picks resolve to the library, and clicking one sets the stage', async (t) => {
  await engineKey(GOOD_KEY);
  const { page } = await openChat(t, { fonts: ['Chewy-Regular.ttf'] });
  await control('script', {
    text: 'Chewy has a round, warm voice. PICKS: {"suggestions":[{"family":"Chewy-Regular","style":"Regular","reason":"Round and warm.","role":"solo","tracking":0.02},{"family":"Söhne","reason":"Crisp.","role":"solo"}]}',
    tokenChars: 8,
  });
  await send(page, 'A friendly cafe sign');
  const unresolved = page.locator('.pick-card.is-unresolved');
  await page.locator('.pick-card').first().waitFor();
  if (await unresolved.count()) assert.match(await unresolved.first().textContent(), /not in your library/);
  await page.locator('button.pick-card').first().click();
  await page.getByTestId('status-line').filter({ hasText: 'in view: Chewy-Regular' }).waitFor();
});
