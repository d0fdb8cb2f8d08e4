// The vision chat's sessions and side-by-side answers in Chromium, against the real engine and the
// scripted fake provider.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { engineRecords } from './page.mjs';
import { GOOD_KEY, chatRequests, control, engineKey, openChat, reloadChat, send } from './visionPage.mjs';

test('compare: both answers stream at once, and a failing side leaves the other whole', async (t) => {
  await engineKey(GOOD_KEY);
  const { page } = await openChat(t);
  await page.getByRole('button', { name: '⊕ compare a / b' }).click();
  await page.getByRole('button', { name: '⊟ comparing a / b' }).waitFor();
  const [a, b] = await page.evaluate(() => [localStorage.getItem('typestead.vision-chat.model'), localStorage.getItem('typestead.vision-chat.modelB')]);
  assert.ok(a && b && a !== b, `two different models (${a}, ${b})`);

  await control('script', {
    plans: [
      { match: { model: a }, text: 'Side a takes its time and finishes.', tokenChars: 5, delayMs: 200 },
      { match: { model: b }, status: 502, message: 'Provider returned error' },
    ],
  });
  await send(page, 'A catalogue for a marble sculptor');
  const paneA = page.locator('.pane[data-pane="a"]');
  const boxB = page.locator('.pane[data-pane="b"]').getByRole('alert');
  await boxB.getByText("the model's host did not answer").waitFor();
  // While b's failure shows, a is still writing.
  assert.match(await paneA.getByTestId('answer-text').textContent(), /▍$/);
  await paneA.getByTestId('answer-text').filter({ hasText: /^Side a takes its time and finishes\.$/ }).waitFor();
  assert.equal(await paneA.getByRole('alert').count(), 0);

  const requests = await chatRequests();
  assert.deepEqual(requests.map((r) => r.body.model).sort(), [a, b].sort());
  const [ra, rb] = [a, b].map((m) => requests.find((r) => r.body.model === m));
  assert.ok(rb.at < ra.closed, 'b was asked while a was still answering');
  await page.getByRole('button', { name: 'stop', exact: true }).waitFor({ state: 'detached' });
});

test('sessions: kept apart, renamed, saved as JSON, cleared and deleted; an unsent brief survives a reload', async (t) => {
  await engineKey(GOOD_KEY);
  const { page } = await openChat(t);
  const thread = page.locator('.vision-chat .thread');
  await send(page, 'First brief about marble');
  await page.getByTestId('answer-text').filter({ hasText: 'Hello there.' }).waitFor();
  await page.getByRole('button', { name: '+ new' }).click();
  await page.getByText("Tell me what you're designing.").waitFor();
  await send(page, 'Second brief about rope');
  await page.getByTestId('answer-text').filter({ hasText: 'Hello there.' }).waitFor();
  assert.equal(await thread.getByText('First brief about marble').count(), 0);

  await page.getByRole('button', { name: '↺ history' }).click();
  const panel = page.getByRole('region', { name: 'Past briefs' });
  const rows = panel.locator('li');
  assert.deepEqual(await rows.locator('.link-button').allTextContents(), ['Second brief about rope · current', 'First brief about marble']);
  await rows.nth(1).getByRole('button', { name: 'rename' }).click();
  await panel.getByLabel('name this brief').fill('Marble');
  await panel.getByLabel('name this brief').press('Enter');
  await panel.getByRole('button', { name: 'Marble', exact: true }).click();
  await thread.getByText('First brief about marble').waitFor();
  assert.equal(await panel.count(), 0, 'choosing a brief closes the list');

  await page.getByRole('button', { name: 'more actions' }).click();
  const download = page.waitForEvent('download');
  await page.getByRole('menuitem', { name: '↓ save thread as JSON' }).click();
  const saved = await download;
  const day = new Date().toISOString().slice(0, 10);
  assert.equal(saved.suggestedFilename(), `typestead-vision-${day}.json`);
  await page.getByText(`saving typestead-vision-${day}.json · look in your downloads folder`).waitFor();
  const written = readFileSync(await saved.path(), 'utf8');
  const messages = JSON.parse(written);
  assert.deepEqual(messages.map((m) => [m.role, m.text]), [['user', 'First brief about marble'], ['agent', 'Hello there.']]);
  assert.ok(written.includes('\n  {\n    "id"'), 'two-space indentation');

  page.once('dialog', (d) => {
    assert.equal(d.message(), 'Clear the chat history?');
    void d.accept();
  });
  await page.getByRole('button', { name: 'more actions' }).click();
  await page.getByRole('menuitem', { name: '× clear thread' }).click();
  await page.getByText("Tell me what you're designing.").waitFor();

  await page.getByLabel('your brief').fill('Half a thought about veins in stone');
  await page.waitForTimeout(400);
  await reloadChat(page);
  assert.equal(await page.getByLabel('your brief').inputValue(), 'Half a thought about veins in stone');
  await page.getByText("Tell me what you're designing.").waitFor();

  await page.getByRole('button', { name: '↺ history' }).click();
  page.once('dialog', (d) => void d.accept());
  await rows.filter({ hasText: 'Second brief about rope' }).getByRole('button', { name: 'delete' }).click();
  await rows.filter({ hasText: 'Second brief about rope' }).waitFor({ state: 'detached' });
  assert.deepEqual(await rows.locator('.link-button').allTextContents(), ['Marble · current']);
});

test('closing the drawer does not stop an answer; a host that is down and a refused key each get their box', async (t) => {
  await engineKey(GOOD_KEY);
  const { page } = await openChat(t);
  const lastBox = () => page.getByRole('alert').last();

  await control('script', { text: 'An answer that outlives a closed drawer.', tokenChars: 4, delayMs: 150 });
  await send(page, 'Keep going while I look away');
  await page.getByTestId('answer-text').last().filter({ hasText: 'An a' }).waitFor();
  await page.locator('aside[aria-label="Vision"]').getByRole('button', { name: 'close' }).click();
  await page.waitForTimeout(1200);
  await page.getByRole('button', { name: /002\s*vision/ }).first().click();
  await page.getByTestId('answer-text').filter({ hasText: /^An answer that outlives a closed drawer\.$/ }).waitFor();
  assert.equal(await page.getByText('you stopped this answer').count(), 0);

  // A new brief started while an answer streams: the answer still lands in its own session.
  await control('script', { text: 'Written into the session that asked.', tokenChars: 4, delayMs: 150 });
  await send(page, 'The session that asks');
  await page.getByTestId('answer-text').last().filter({ hasText: 'Writ' }).waitFor();
  await page.getByRole('button', { name: '+ new' }).click();
  await page.getByText("Tell me what you're designing.").waitFor();
  await page.waitForTimeout(1500);
  assert.equal(await page.getByTestId('answer-text').count(), 0, 'nothing written into the new session');
  await page.getByRole('button', { name: '↺ history' }).click();
  await page.getByRole('region', { name: 'Past briefs' }).getByRole('button', { name: 'Keep going while I look away' }).click();
  await page.getByTestId('answer-text').filter({ hasText: /^Written into the session that asked\.$/ }).waitFor();

  await control('script', { status: 504, message: 'Gateway timeout' });
  await send(page, 'A label for a jar of honey');
  await lastBox().getByText("the model's host did not answer").waitFor();
  assert.deepEqual(await lastBox().getByRole('button').allTextContents(), ['try again', 'pick another model', 'Show a name match instead (not AI)']);

  await control('script', { status: 401, message: 'User not found.' });
  await send(page, 'A label for a jar of jam');
  await lastBox().getByText('OpenRouter did not accept your key').waitFor();
  await lastBox().getByRole('button', { name: 'paste a new key' }).click();
  await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'OpenRouter key');
});

test('the wordmark briefing: the provider gets the exact brief; the usage event carries the feeling, never the word', async (t) => {
  await engineKey(GOOD_KEY);
  const { page } = await openChat(t);
  await page.getByRole('button', { name: 'make a wordmark instead →' }).click();
  const dialog = page.getByRole('dialog', { name: 'Wordmark briefing' });
  const word = dialog.getByLabel('the word');
  await word.fill('QUAYSIDE NIGHT MARKET 2026 EXTRA');
  assert.equal(await word.inputValue(), 'QUAYSIDE NIGHT MARKET 20', 'at most 24 characters');
  await word.fill('Quayside');
  await word.press('Enter');
  await dialog.getByRole('button', { name: /^storefront sign/ }).click();
  await dialog.getByRole('button', { name: /^vintage/ }).click();
  await dialog.getByLabel('anything else').fill('painted gold leaf on glass');
  await dialog.getByRole('button', { name: '↗ run the brief' }).click();
  await page.getByText('A vintage wordmark for "Quayside", on a storefront sign. Reference: painted gold leaf on glass.').waitFor();
  await page.getByTestId('answer-text').filter({ hasText: 'Hello there.' }).waitFor();

  const body = (await chatRequests()).at(-1).body;
  const user = body.messages.filter((m) => m.role === 'user').at(-1);
  const text = typeof user.content === 'string' ? user.content : user.content.find((p) => p.type === 'text').text;
  const brief = [
    'This is a WORDMARK brief. The word: "Quayside".',
    'Medium: a storefront sign. Outdoor, weathered, durable across time and light.',
    'Feeling: vintage. Heritage letterforms, warm patina, the way old shop signs settle into place.',
    'Reference: painted gold leaf on glass.',
    '',
    "Pick three typefaces (from the user's library if possible, otherwise name an outside-library typeface and explain).",
  ].join('\n');
  assert.ok(text.includes(brief), text);

  const events = () => engineRecords('events.jsonl').filter((e) => e.kind === 'wordmark-submit');
  for (let i = 0; i < 30 && !events().length; i++) await page.waitForTimeout(100);
  assert.equal(events().at(-1)?.detail, 'vintage');
  assert.ok(!JSON.stringify(engineRecords('events.jsonl')).includes('Quayside'), 'the word stays out of usage events');
  const local = await page.evaluate(() => Object.values(localStorage).join(' '));
  assert.ok(local.includes('Quayside · vintage'), 'the local action log keeps the word');
});

test('the picker: tier groups in order, arrows that wrap, Escape; a pick is kept; locked while answering; quick and live tests', async (t) => {
  await engineKey(GOOD_KEY);
  const { page } = await openChat(t);
  const picker = page.locator('.model-picker[data-slot="model"]');
  const button = picker.locator('.model-picker-button');
  await button.click();
  const list = page.getByRole('listbox', { name: 'models for model' });
  const groups = await list.locator('.model-group > .label').allTextContents();
  const order = ['On this Mac', 'Everyday', 'Best', 'Budget', 'Free', 'Limited time'];
  assert.deepEqual(groups, order.filter((g) => groups.includes(g)), 'groups in the tier order');
  assert.ok(groups.includes('Everyday') && groups.includes('Best'));
  const rows = list.getByRole('option');
  const labels = await rows.locator('.model-label').evaluateAll((els) => els.map((e) => e.firstChild.textContent));
  const focused = () => page.evaluate(() => document.activeElement?.querySelector('.model-label')?.firstChild?.textContent);
  const chosen = await button.locator('.model-label').textContent();
  assert.equal(await focused(), chosen, 'the chosen model has the focus');
  // From the first row, up wraps to the last; down from there wraps back.
  await rows.first().focus();
  await page.keyboard.press('ArrowUp');
  assert.equal(await focused(), labels.at(-1));
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(), labels[0]);
  await page.keyboard.press('Escape');
  await list.waitFor({ state: 'detached' });

  await button.click();
  await list.getByRole('option', { name: /Claude Sonnet 4/ }).click();
  await button.locator('.model-label').filter({ hasText: 'Claude Sonnet 4' }).waitFor();
  assert.deepEqual(await page.evaluate(() => [localStorage.getItem('typestead.vision-chat.model'), localStorage.getItem('typestead.vision-chat.model-chosen')]), ['anthropic/claude-sonnet-4', '1']);

  await control('script', { text: 'A slow answer holds the picker.', tokenChars: 4, delayMs: 150 });
  await send(page, 'A programme for a string quartet');
  await page.getByTestId('answer-text').last().filter({ hasText: 'A sl' }).waitFor();
  assert.equal(await button.isDisabled(), true);
  assert.equal(await button.getAttribute('title'), 'wait for the current brief to finish');
  await page.getByTestId('answer-text').filter({ hasText: /^A slow answer holds the picker\.$/ }).waitFor();
  assert.equal(await button.isDisabled(), false);

  const status = page.getByTestId('model-status').first();
  await status.getByRole('button', { name: 'test', exact: true }).click();
  await status.getByText(/^Key and model check out \(\d+\.\d s\)\. No model ran yet\.$/).waitFor();
  await control('script', { text: 'Yes.' });
  await status.getByRole('button', { name: 'try a one-word answer' }).click();
  await status.getByText(/^Claude Sonnet 4 answered in \d+\.\d s\.$/).waitFor();
  await status.getByText(/^Connected: Claude Sonnet 4/).waitFor();
});
