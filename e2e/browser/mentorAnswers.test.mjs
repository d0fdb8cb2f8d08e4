// The guide and the mentor answering in Chromium: the real engine with a saved key, the fake
// model provider on loopback scripting each voice. Both voices stream side by side; Stop closes
// both upstream requests; a reload mid-answer keeps the question and what had arrived; a guide
// answer that names "Step 3 of 6" moves the student there; a finished answer is read aloud.
import assert from 'node:assert/strict';
import { before, beforeEach, test } from 'node:test';
import { launchChromium } from './harness.mjs';
import { openPage } from './page.mjs';

const ENGINE = process.env.TYPESTEAD_E2E_ENGINE_URL;
const TOKEN = process.env.TYPESTEAD_E2E_ENGINE_TOKEN;
const PROVIDER = process.env.TYPESTEAD_E2E_PROVIDER_URL;

async function post(url, body, headers = {}) {
  const res = await fetch(url, { method: 'POST', headers: { 'content-type': 'application/json', ...headers }, body: JSON.stringify(body) });
  assert.ok(res.ok, `${url} answered ${res.status}: ${await res.clone().text()}`);
  return res.json();
}

const script = (plans) => post(`${PROVIDER}/__fake/script`, { plans });
const chatRequests = async () => (await (await fetch(`${PROVIDER}/__fake/requests`)).json()).requests.filter((r) => r.url.endsWith('/chat/completions'));
const voice = (contains, plan) => ({ match: { contains }, ...plan });

const KEY = 'sk-or-v1-0123456789abcdef0123456789abcdef';
const saveKey = (key) => post(`${ENGINE}/api/settings/model-key`, { key }, { 'x-typestead-token': TOKEN });

before(() => saveKey(KEY));

beforeEach(() => post(`${PROVIDER}/__fake/reset`, {}));

async function openLesson(t, context = null) {
  const opened = await openPage(t, '', context);
  const mentor = opened.page.getByRole('dialog', { name: 'the mentor' });
  await mentor.getByRole('button', { name: /TY 110 Typography 1/ }).click();
  await mentor.getByRole('navigation', { name: 'assignments' }).getByRole('button', { name: /Anatomy/ }).click();
  await mentor.getByRole('region', { name: 'steps' }).waitFor();
  await mentor.getByTestId('model-status').filter({ hasNotText: 'Checking models…' }).waitFor();
  return { ...opened, mentor };
}

async function ask(mentor, question) {
  await mentor.getByLabel('your question').fill(question);
  await mentor.getByRole('button', { name: 'ask', exact: true }).click();
}

test('both voices stream side by side; "Step 3 of 6" moves the step; all of it survives a reload', async (t) => {
  await script([
    voice('You are the guide', { text: '**Step 3 of 6** Place the letters\n1. Choose File > Place.\n2. Drag the frame.', delayMs: 40 }),
    voice('You are the mentor', { text: 'Large letters show the anatomy the labels name.', delayMs: 40 }),
  ]);
  const { page, mentor, errors } = await openLesson(t);
  await ask(mentor, 'What do I do after setting up the poster?');
  const guide = mentor.getByLabel('the guide').last();
  const teacher = mentor.getByLabel('the mentor', { exact: true }).last();
  await guide.filter({ hasText: 'Drag the frame.' }).waitFor();
  await teacher.filter({ hasText: 'the labels name.' }).waitFor();
  await page.waitForFunction(() => [...document.querySelectorAll('.mentor-voice')].every((v) => v.dataset.status === 'done'));
  const current = mentor.locator('.mentor-step[data-current="true"] .mentor-step-title');
  assert.match(await current.textContent(), /^3\./);
  const boxes = mentor.getByRole('region', { name: 'steps' }).getByRole('checkbox');
  assert.deepEqual([await boxes.nth(0).isChecked(), await boxes.nth(1).isChecked(), await boxes.nth(2).isChecked()], [true, true, false]);

  // The engine received the question last, with the step the student was on.
  const sent = (await chatRequests()).map((r) => (typeof r.body === 'string' ? JSON.parse(r.body) : r.body));
  assert.equal(sent.length, 2);
  for (const body of sent) assert.equal(body.messages.at(-1).content, 'What do I do after setting up the poster?');

  await page.reload();
  const again = page.getByRole('dialog', { name: 'the mentor' });
  await again.getByText('What do I do after setting up the poster?').waitFor();
  await again.getByLabel('the guide').filter({ hasText: 'Drag the frame.' }).waitFor();
  assert.match(await again.locator('.mentor-step[data-current="true"] .mentor-step-title').textContent(), /^3\./);
  assert.deepEqual(errors, []);
});

test('Stop ends both answers and closes both upstream requests', async (t) => {
  const slow = { text: 'word '.repeat(200), tokenChars: 5, delayMs: 200 };
  await script([voice('You are the guide', slow), voice('You are the mentor', slow)]);
  const { page, mentor } = await openLesson(t);
  await ask(mentor, 'How do I label the bowl?');
  await mentor.getByLabel('the guide').filter({ hasText: 'word word' }).waitFor();
  await mentor.getByRole('button', { name: 'stop' }).click();
  await page.waitForFunction(() => [...document.querySelectorAll('.mentor-voice')].every((v) => v.dataset.status === 'failed'));
  assert.equal(await mentor.locator('.mentor-voice-error').filter({ hasText: 'You stopped this answer.' }).count(), 2);
  const deadline = Date.now() + 10_000;
  let open = 2;
  while (Date.now() < deadline && open > 0) {
    open = (await chatRequests()).filter((r) => r.closed === null).length;
    await new Promise((r) => setTimeout(r, 200));
  }
  assert.equal(open, 0, 'both upstream requests closed long before their 40 s of tokens');
});

// Leaving mid-answer: a reload (the browser cuts the request first) and a crashed renderer (no
// script runs at all). Either way the question and what had arrived come back, unfinished.
const leaveWays = [
  ['a reload', async ({ page }) => (await page.reload(), page)],
  [
    'a crashed renderer',
    async ({ page, context }, t) => {
      await page.goto('chrome://crash').catch(() => {});
      return (await openPage(t, '', context)).page;
    },
  ],
];

for (const [way, leave] of leaveWays) {
  test(`${way} mid-answer keeps the question and what had arrived, marked unfinished`, async (t) => {
    const slow = { text: 'partial '.repeat(100), tokenChars: 8, delayMs: 200 };
    await script([voice('You are the guide', slow), voice('You are the mentor', slow)]);
    const opened = await openLesson(t);
    await ask(opened.mentor, 'Is my baseline right?');
    await opened.mentor.getByLabel('the guide').filter({ hasText: 'partial partial partial' }).waitFor();
    // Streamed text is saved at least once a second.
    await opened.page.waitForTimeout(1500);
    const page = await leave(opened, t);
    const again = page.getByRole('dialog', { name: 'the mentor' });
    await again.getByText('Is my baseline right?').waitFor();
    for (const name of ['the guide', 'the mentor']) {
      const voiceView = again.getByLabel(name, { exact: true });
      await voiceView.filter({ hasText: 'Typestead closed or reloaded while this answer was still arriving.' }).waitFor();
      assert.match(await voiceView.textContent(), /partial partial partial/);
      assert.equal(await voiceView.getAttribute('data-status'), 'failed');
    }
  });
}

test('without a key the key panel is open and nothing can be asked; a saved key lets the question go', async (t) => {
  await saveKey('');
  t.after(() => saveKey(KEY));
  await script([voice('You are the guide', { text: 'Open File > Place.' }), voice('You are the mentor', { text: 'Placing keeps the picture linked.' })]);
  const { mentor } = await openLesson(t);
  const panel = mentor.getByRole('region', { name: 'your OpenRouter key' });
  await panel.waitFor();
  // While no key is saved the panel cannot be closed, and the question cannot go.
  assert.equal(await panel.getByRole('button', { name: 'close' }).count(), 0);
  await mentor.getByLabel('your question').fill('Where is Place?');
  assert.equal(await mentor.getByRole('button', { name: 'ask', exact: true }).isDisabled(), true);
  assert.equal((await chatRequests()).length, 0);

  await panel.getByRole('textbox', { name: 'OpenRouter key' }).fill(KEY);
  await panel.getByRole('button', { name: 'save key' }).click();
  await panel.getByRole('button', { name: 'close' }).click();
  await mentor.getByRole('button', { name: 'ask', exact: true }).click();
  await mentor.getByLabel('the guide').filter({ hasText: 'Open File > Place.' }).waitFor();
  assert.equal(await panel.count(), 0);
});

// Read aloud. Headless Chromium has no voice to speak with, so the page's speech synthesis is
// wrapped before the app loads: each utterance the app hands it is recorded and held, as if being
// spoken, until the test ends it the way the engine would; cancels are counted.

/** Runs in the page before its scripts. */
function watchSpeech() {
  const seen = { spoken: [], cancels: 0, held: [] };
  window.__speech = seen;
  const synth = window.speechSynthesis;
  synth.speak = (utterance) => {
    seen.spoken.push(utterance.text);
    seen.held.push(utterance);
  };
  // As Chromium does, a cancel ends what is held with a "canceled" error.
  synth.cancel = () => {
    seen.cancels++;
    seen.held.splice(0).forEach((u) => u.onerror?.(Object.assign(new Event('error'), { error: 'canceled' })));
  };
  seen.endOne = () => seen.held.shift()?.onend?.(new Event('end'));
}

async function askAndWait(page, mentor, question) {
  await mentor.getByLabel('your question').fill(question);
  await mentor.getByRole('button', { name: 'ask', exact: true }).click();
  await mentor.getByText(question).waitFor();
  await page.waitForFunction(() => [...document.querySelectorAll('.mentor-voice')].slice(-2).every((v) => v.dataset.status === 'done'));
}

const speech = (page) => page.evaluate(() => ({ spoken: [...window.__speech.spoken], cancels: window.__speech.cancels }));

test('read aloud: a finished answer is spoken guide first, the switch is kept, and switching it off stops and silences it', async (t) => {
  const chromium = await launchChromium();
  t.after(() => chromium.close());
  await chromium.context.addInitScript(watchSpeech);
  const { page, mentor, errors } = await openLesson(t, chromium.context);
  const toggle = mentor.getByLabel('read answers aloud');
  assert.equal(await toggle.isChecked(), false);

  // Off: an answer is not read.
  await script([voice('You are the guide', { text: 'Open File > Place. Then drag a frame.' }), voice('You are the mentor', { text: 'Placing keeps the picture linked!' })]);
  await askAndWait(page, mentor, 'Where is Place?');
  // The voices are looked up for up to 1.5 s before the first sentence would go.
  await page.waitForTimeout(2500);
  assert.deepEqual((await speech(page)).spoken, []);

  // On, and kept across a reload: the next answer is read sentence by sentence, the guide first,
  // with its markup left out.
  await toggle.check();
  await page.reload();
  const again = page.getByRole('dialog', { name: 'the mentor' });
  await again.getByRole('region', { name: 'steps' }).waitFor();
  assert.equal(await again.getByLabel('read answers aloud').isChecked(), true);
  await again.getByTestId('model-status').filter({ hasNotText: 'Checking models…' }).waitFor();
  await script([voice('You are the guide', { text: '**Step 2 of 6** Open File > Place. Then drag a frame.' }), voice('You are the mentor', { text: 'Placing keeps the picture linked!' })]);
  await askAndWait(page, again, 'And then?');
  // Sentence by sentence, the guide first, its markup left out: each goes once the last has ended.
  await page.waitForFunction(() => window.__speech.spoken.length === 1, null, { timeout: 10_000 });
  await page.evaluate(() => window.__speech.endOne());
  await page.waitForFunction(() => window.__speech.spoken.length === 2);
  assert.deepEqual((await speech(page)).spoken, ['Step 2 of 6 Open File > Place.', 'Then drag a frame.']);

  // Off in mid-answer: the sentence being read is cancelled, no further one starts, and the
  // switch stays off.
  assert.equal((await speech(page)).cancels, 0);
  await again.getByLabel('read answers aloud').uncheck();
  assert.equal((await speech(page)).cancels, 1);
  await page.waitForTimeout(500);
  assert.equal((await speech(page)).spoken.length, 2, 'nothing read after the switch went off');
  await page.reload();
  await page.getByRole('dialog', { name: 'the mentor' }).getByRole('region', { name: 'steps' }).waitFor();
  assert.equal(await page.getByRole('dialog', { name: 'the mentor' }).getByLabel('read answers aloud').isChecked(), false);
  assert.deepEqual(errors, []);
});
