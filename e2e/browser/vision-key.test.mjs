// The vision chat's key panel and failure boxes in Chromium against the real engine, which talks to the scripted fake provider.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { engineRecords } from './page.mjs';
import { BAD_KEY, GOOD_KEY, control, engineKey, openChat, send } from './visionPage.mjs';

test('the key: a refused key, a good key, removal; the key is nowhere in the page', async (t) => {
  await engineKey('');
  const { page, context } = await openChat(t);
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(m.text()));
  const panel = page.getByRole('region', { name: 'your OpenRouter key' });
  const field = panel.getByRole('textbox', { name: 'OpenRouter key' });
  assert.equal(await field.getAttribute('autocomplete'), 'off');

  await control('key', { status: 401, body: { error: { message: 'User not found.', code: 401 } } });
  await field.fill(BAD_KEY);
  await field.press('Enter');
  await panel.getByText('OpenRouter did not accept that key. It was not saved.').waitFor();
  assert.equal(await field.inputValue(), '');

  await control('key', { status: 200, body: { data: { label: 'e2e', limit: 10, limit_remaining: 4.5, is_free_tier: false, usage: 0 } } });
  await field.fill(GOOD_KEY);
  await panel.getByRole('button', { name: 'save key' }).click();
  await panel.getByText('Key works · $4.50 left').waitFor();
  assert.equal(await field.inputValue(), '');
  // The engine's masked form: the key's start and its last four characters, never the whole key.
  assert.match(await panel.textContent(), /sk-o[^ ]*…5678 Key works/);
  await page.getByText('key · works · $4.50 left').first().waitFor();

  page.once('dialog', (d) => d.accept());
  await page.getByRole('button', { name: 'key · works · $4.50 left' }).first().click();
  await panel.getByRole('button', { name: 'remove key' }).click();
  await panel.getByText('Key removed from Typestead.').waitFor();

  const storage = await page.evaluate(() => JSON.stringify({ ...localStorage }) + JSON.stringify({ ...sessionStorage }) + document.documentElement.outerHTML);
  for (const key of [GOOD_KEY, BAD_KEY]) {
    assert.ok(!storage.includes(key), 'the key is in page storage or the page');
    assert.ok(!consoleLines.some((l) => l.includes(key)), 'the key reached the console');
    assert.ok(!JSON.stringify(engineRecords('events.jsonl')).includes(key), 'the key reached a usage event');
  }
  const cookies = JSON.stringify(await context.cookies());
  assert.ok(!cookies.includes(GOOD_KEY));
});

test('failure boxes: no credits, a rate limit until tomorrow, a cut stream keeps its text, no key', async (t) => {
  await engineKey(GOOD_KEY);
  const { page } = await openChat(t);
  const lastBox = () => page.getByRole('alert').last();

  await control('script', { status: 402, message: 'Insufficient credits.' });
  await send(page, 'A poster for a jazz night');
  await lastBox().getByText('your key is out of credits').waitFor();
  assert.deepEqual(await lastBox().getByRole('button').allTextContents(), ['add credits on OpenRouter', 'pick another model', 'Show a name match instead (not AI)']);

  await control('script', { status: 429, message: 'Rate limit exceeded: free-models-per-day. Come back tomorrow.' });
  await send(page, 'Again, please');
  await lastBox().getByText('too many requests right now').waitFor();
  assert.deepEqual(await lastBox().getByRole('button').allTextContents(), ['pick another model', 'Show a name match instead (not AI)']);

  // A limit with a time: the box says when, and "try again" waits until then, then asks again.
  await control('script', { plans: [{ status: 429, message: 'Rate limit exceeded.', retryAfter: 3 }, { text: 'Ready now.' }] });
  await send(page, 'Once more');
  await lastBox().getByText(/You can try again in [1-3] s\./).waitFor();
  const retry = lastBox().getByRole('button', { name: 'try again' });
  assert.equal(await retry.isDisabled(), true);
  await page.waitForFunction(() => {
    const boxes = document.querySelectorAll('[role="alert"]');
    const button = [...boxes[boxes.length - 1].querySelectorAll('button')].find((b) => b.textContent === 'try again');
    return button && !button.disabled;
  }, null, { timeout: 6000 });
  await retry.click();
  await page.getByTestId('answer-text').filter({ hasText: 'Ready now.' }).waitFor();

  await control('script', { text: 'A cut answer that never ends', tokenChars: 6, cutAfter: 3 });
  await send(page, 'Cut me off');
  await lastBox().getByText("the model's host did not answer").waitFor();
  await lastBox().getByText('The model host closed the answer before it finished.').waitFor();
  assert.match(await page.getByTestId('answer-text').last().textContent(), /^A cut answer t/);
  await page.getByText(/Partly answered by/).last().waitFor();

  await engineKey('');
  await page.getByRole('button', { name: 'test' }).first().click();
  await page.getByText(/Test failed: /).waitFor();
  await send(page, 'Without a key');
  await lastBox().getByText('no OpenRouter key yet').waitFor();
});
