// A 2,000-token mentor answer (1,000 tokens for each voice) streamed from the fake provider through
// the real engine: how long the page takes to paint the last token, next to curl reading the same
// stream from the engine (the floor no page can beat), with the main-thread time the page spent
// saving the conversation and its longest task.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { launchChromium, startEngine, startPreview } from '../e2e/browser/harness.mjs';
import { buildPage } from './pages.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const TOKENS_PER_VOICE = 1000;
const MODEL = 'google/gemini-2.5-flash';
const plan = (voice) => ({ match: { contains: `You are the ${voice}` }, tokens: Array.from({ length: TOKENS_PER_VOICE }, (_, i) => `${voice}${i} `), delayMs: 1 });

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const post = (url, body, headers = {}) => fetch(url, { method: 'POST', headers: { 'content-type': 'application/json', ...headers }, body: JSON.stringify(body) });

buildPage();
const engine = await startEngine();
const preview = await startPreview(engine);
const script = () => post(`${engine.providerUrl}/__fake/script`, { plans: [plan('guide'), plan('mentor')] });
try {
  await post(`${engine.url}/api/settings/model-key`, { key: 'sk-or-v1-0123456789abcdef0123456789abcdef' }, { 'x-typestead-token': engine.token });

  // The floor: curl reading the whole event stream from the engine.
  const curl = [];
  for (let i = 0; i < RUNS; i++) {
    await script();
    const body = JSON.stringify({ assignmentId: 'ty110-anatomy', stepIndex: 0, model: MODEL, messages: [{ role: 'student', text: 'Bench question' }] });
    // Not synchronously: the fake provider answers from this very process.
    const { stdout: out } = await promisify(execFile)('curl', ['-sN', '-o', '/dev/null', '-w', '%{time_total}', '-H', 'content-type: application/json', '-H', `x-typestead-token: ${engine.token}`, '-d', body, `${engine.url}/api/student/mentor`]);
    curl.push(Number(out.toString()) * 1000);
    console.error(`curl run ${i + 1}: ${curl.at(-1).toFixed(0)} ms`);
  }

  const page = [];
  const saving = [];
  const longest = [];
  for (let i = 0; i < RUNS; i++) {
    const chromium = await launchChromium();
    try {
      const tab = await chromium.context.newPage();
      await tab.addInitScript(() => {
        // Time spent writing the conversation to storage, on the page's thread.
        const write = Storage.prototype.setItem;
        window.__savingMs = 0;
        Storage.prototype.setItem = function (key, value) {
          const start = performance.now();
          try {
            return write.call(this, key, value);
          } finally {
            if (String(key).startsWith('typestead.student.mentor')) window.__savingMs += performance.now() - start;
          }
        };
        window.__longest = 0;
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.__longest = Math.max(window.__longest, e.duration);
        }).observe({ type: 'longtask', buffered: true });
      });
      await tab.goto(`${preview.url}/`);
      const mentor = tab.getByRole('dialog', { name: 'the mentor' });
      await mentor.getByRole('button', { name: /TY 110 Typography 1/ }).click();
      await mentor.getByRole('region', { name: 'steps' }).waitFor();
      await mentor.getByTestId('model-status').filter({ hasNotText: 'Checking models…' }).waitFor();
      await mentor.getByLabel('your question').fill('Bench question');
      await script();
      await tab.evaluate(() => (window.__savingMs = 0));
      const ms = await tab.evaluate(
        () =>
          new Promise((resolve) => {
            const ask = [...document.querySelectorAll('button')].find((b) => b.textContent === 'ask');
            const start = performance.now();
            const done = () => [...document.querySelectorAll('.mentor-voice')].length === 2 && [...document.querySelectorAll('.mentor-voice')].every((v) => v.dataset.status === 'done');
            const watch = new MutationObserver(() => {
              if (!done()) return;
              watch.disconnect();
              // The last token is on screen at the next frame.
              requestAnimationFrame(() => resolve(performance.now() - start));
            });
            watch.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
            ask.click();
          }),
      );
      page.push(ms);
      console.error(`page run ${i + 1}: ${ms.toFixed(0)} ms`);
      saving.push(await tab.evaluate(() => window.__savingMs));
      longest.push(await tab.evaluate(() => window.__longest));
    } finally {
      await chromium.close();
    }
  }

  const floor = median(curl);
  const painted = median(page);
  console.log(`mentor stream, ${2 * TOKENS_PER_VOICE} tokens, median of ${RUNS}`);
  console.log(`  curl reading the engine's stream   ${floor.toFixed(0)} ms`);
  console.log(`  page: last token painted           ${painted.toFixed(0)} ms   ratio ${(painted / floor).toFixed(2)}× (goal ≤ 1.5×)`);
  console.log(`  page: main thread saving           ${median(saving).toFixed(1)} ms   (${((100 * median(saving)) / painted).toFixed(1)} % of the answer)`);
  console.log(`  page: longest task                 ${median(longest).toFixed(0)} ms`);
} finally {
  await preview.close();
  await engine.close();
}
