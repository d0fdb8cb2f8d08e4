// The vision chat as the shell runs it: a link that opens the questionnaire, a local model answering
// without a key, and an engine that stops. Each engine here is real, on loopback, with fakes behind it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startFakeProvider } from '../../engine/test/fakes/fakeProvider.mjs';
import { startEngine } from './harness.mjs';
import { GOOD_KEY, chatRequests, control, engineKey, openShellPage, openVision, send } from './visionPage.mjs';

const QUESTIONNAIRE_BRIEF = [
  'Surface: a poster, seen from across the room.',
  'Feeling: urgent, loud, theatrical.',
  'Density: mostly headlines and short statements.',
  'Voice anchor: riot grrrl.',
  '',
  'This brief is solo. One typeface, one role. Set role to "solo" on each pick.',
  '',
  "Pick three typefaces. Two should be in the user's library if possible. The third can be a font you would suggest installing if no perfect fit exists in the library. Name it explicitly.",
].join('\n');

test('a questionnaire link that arrives as the app starts opens the chat on it, and the provider gets the exact brief', async (t) => {
  await engineKey(GOOD_KEY);
  await control('reset', {});
  const link = 'typestead://questionnaire?surface=poster&intent=stop&feeling=urgent&density=headlines&voice=riot%20grrrl';
  const { page, errors } = await openShellPage(t, { launchLinks: [link] });
  const form = page.getByRole('region', { name: 'Questionnaire' });
  await form.getByText('05 / 05').waitFor();
  assert.equal(await form.getByLabel('one phrase').inputValue(), 'riot grrrl');
  await page.getByTestId('model-status').first().filter({ hasNotText: 'Checking models…' }).waitFor();
  await form.getByRole('button', { name: 'find typefaces with this phrase →' }).click();
  await page.getByText('An urgent, stop-first poster. Mostly headlines. Voice: riot grrrl.').waitFor();
  await page.getByTestId('answer-text').filter({ hasText: 'Hello there.' }).waitFor();
  const [request] = await chatRequests();
  const user = request.body.messages.filter((m) => m.role === 'user').at(-1);
  const text = typeof user.content === 'string' ? user.content : user.content.find((p) => p.type === 'text').text;
  assert.ok(text.includes(QUESTIONNAIRE_BRIEF), text);
  assert.deepEqual(errors, []);
});

test('a local model answers with no key at all', async (t) => {
  const local = await startFakeProvider({ mode: 'openai' });
  const engine = await startEngine({ env: { TYPESTEAD_LOCAL_MODEL_URL: `${local.url}/v1`, TYPESTEAD_LOCAL_MODEL_NAME: 'llama-local' } });
  t.after(async () => {
    await engine.close();
    await local.close();
  });
  local.script({ text: 'Locally, a sturdy slab serif.', served: 'some-other-name' });
  const { page } = await openShellPage(t, { engine });
  await openVision(page);
  // No key, the local model ready: slot a holds it, and no key panel is forced open.
  await page.locator('.model-picker[data-slot="model"] .model-label').filter({ hasText: 'Apple On-Device' }).waitFor();
  assert.equal(await page.getByRole('region', { name: 'your OpenRouter key' }).count(), 0);
  await send(page, 'A sign for a hardware shop');
  await page.getByTestId('answer-text').filter({ hasText: 'Locally, a sturdy slab serif.' }).waitFor();
  const line = await page.locator('.answered-by').last().filter({ hasNotText: 'thinking' }).textContent();
  assert.match(line, /Apple On-Device/);
  assert.doesNotMatch(line, /unrecorded|asked for/);
  assert.equal(local.requests.filter((r) => r.url.endsWith('/chat/completions')).length, 1);
  assert.equal(engine.provider.requests.filter((r) => r.url.endsWith('/chat/completions')).length, 0, 'nothing went to the cloud');
});

test('the engine stops in the middle of an answer: the text so far stays, with a box that says Typestead is not answering', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.close());
  await fetch(`${engine.url}/api/settings/model-key`, { method: 'POST', headers: { 'content-type': 'application/json', 'x-typestead-token': engine.token }, body: JSON.stringify({ key: GOOD_KEY }) });
  engine.provider.script({ text: 'The first words arrive and then the engine is gone for good', tokenChars: 5, delayMs: 250 });
  const { page } = await openShellPage(t, { engine });
  await openVision(page);
  await send(page, 'A poster for a night market');
  await page.getByTestId('answer-text').filter({ hasText: 'The first' }).waitFor();
  await engine.stop();
  const box = page.getByRole('alert').last();
  await box.waitFor();
  assert.match(await box.textContent(), /Typestead could not reach the model|The connection closed before the answer finished/);
  assert.match(await page.getByTestId('answer-text').last().textContent(), /^The first/);
  await page.getByRole('button', { name: 'stop', exact: true }).waitFor({ state: 'detached' });

  // A new brief while the engine is gone: the box says so instead of waiting forever.
  await send(page, 'Anyone there?');
  await page.getByRole('alert').last().getByText(/Typestead could not reach the model|Typestead is not answering/).first().waitFor();
});
