// A colour handed from the colour lab to the vision chat while the chat's code is still on its way:
// the colour waits for the chat, shows in the composer and goes with the next brief.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { BASE } from './page.mjs';
import { GOOD_KEY, chatRequests, control, engineKey, newTourlessPage, send } from './visionPage.mjs';

test('a colour sent from the colour lab while the chat still loads reaches the chat and its brief', async (t) => {
  await engineKey(GOOD_KEY);
  await control('reset', {});
  await control('script', { text: 'A compact grotesque carries this red.' });
  const { page, errors } = await newTourlessPage(t);

  // The chat's code is held back until the colour has been sent.
  let release;
  const held = new Promise((resolve) => (release = resolve));
  let asked;
  const chatAsked = new Promise((resolve) => (asked = resolve));
  await page.route(/\/assets\/VisionChat-[^/]*\.js$/, async (route) => {
    asked();
    await held;
    await route.continue();
  });

  await page.goto(`${BASE}/#/color`);
  const lab = page.getByRole('dialog', { name: 'Color lab' });
  await lab.getByRole('textbox', { name: 'hex' }).fill('2A6F4E');
  await lab.getByRole('button', { name: 'pair a typeface with this color ↗' }).click();
  await chatAsked;
  await lab.waitFor({ state: 'detached' });
  assert.equal(await page.getByLabel('your brief').count(), 0, 'the chat is still loading');

  release();
  const composer = page.locator('.vision-chat');
  await composer.getByText('#2A6F4E from the color lab · goes with your next message').waitFor();
  const accessSkip = page.locator('.access-dialog').getByRole('button', { name: 'skip' });
  if (await accessSkip.count()) await accessSkip.click();
  await page.getByTestId('model-status').first().filter({ hasNotText: 'Checking models…' }).waitFor();
  await send(page, 'Labels for a herb nursery');
  await page.getByTestId('answer-text').filter({ hasText: 'A compact grotesque carries this red.' }).waitFor();

  // The brief carries the colour's facts; the thread shows the colour beside the words typed.
  const [request] = await chatRequests();
  const user = request.body.messages.filter((m) => m.role === 'user').at(-1);
  const text = typeof user.content === 'string' ? user.content : user.content.find((p) => p.type === 'text').text;
  assert.match(text, /^Brief:\nLabels for a herb nursery\n\n\[Color from Typestead's color lab: #2A6F4E, /i);
  await page.locator('.msg-user').getByText('#2A6F4E · from the color lab').waitFor();
  assert.equal(await page.getByText('goes with your next message').count(), 0, 'the colour went with this brief only');
  assert.deepEqual(errors, []);
});
