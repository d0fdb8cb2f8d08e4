// The vision chat's sessions and side-by-side answers in Chromium, against the real engine and the
// scripted fake provider.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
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
