// How fast the page starts and how it copes with a large library, in Chromium, next to a blank
// Vite + React page built and served the same way (the floor no page can beat).
//
//   first paint     navigation → first contentful paint
//   library listed  navigation → status line showing 20,000 faces from the native scan
//   search          one keystroke in the library search → the narrowed list painted
//   scroll          frames longer than 25 ms while the fonts list scrolls
//   heap            JavaScript heap after garbage collection
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { WEB, launchChromium } from '../e2e/browser/harness.mjs';
import { installFakeShell } from '../e2e/browser/fakeShell.mjs';
import { buildPage, heapUsed, serve } from './pages.mjs';

const FACES = 20000;
const RUNS = 5;
const require = createRequire(join(WEB, 'package.json'));

// The floor: a page with React mounting one element, built by the same Vite.
async function buildBlankPage() {
  const root = join(WEB, 'node_modules', '.cache', 'bench-blank');
  rmSync(root, { recursive: true, force: true });
  mkdirSync(root, { recursive: true });
  writeFileSync(join(root, 'index.html'), '<!doctype html><html><body><div id="root"></div><script type="module" src="/main.jsx"></script></body></html>');
  writeFileSync(
    join(root, 'main.jsx'),
    "import { createRoot } from 'react-dom/client';\ncreateRoot(document.getElementById('root')).render(<main className=\"frame\">blank</main>);\n",
  );
  const { build } = await import(require.resolve('vite'));
  const react = (await import(require.resolve('@vitejs/plugin-react'))).default;
  await build({ root, logLevel: 'warn', plugins: [react()], build: { outDir: join(root, 'dist'), emptyOutDir: true } });
  return join(root, 'dist');
}

/** Runs in the page: scrolls an element (or the window) for two seconds, counting frames over 25 ms. */
async function scrollAndCountLongFrames(selector) {
  const scroller = selector ? document.querySelector(selector) : null;
  const gaps = [];
  let last = performance.now();
  const end = last + 2000;
  await new Promise((resolve) => {
    const step = (now) => {
      gaps.push(now - last);
      last = now;
      if (scroller) scroller.scrollTop += 240;
      else window.scrollBy(0, 240);
      if (now < end) requestAnimationFrame(step);
      else resolve();
    };
    requestAnimationFrame(step);
  });
  return { frames: gaps.length, long: gaps.filter((g) => g > 25).length };
}

async function firstPaint(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        const done = () => {
          const fcp = performance.getEntriesByName('first-contentful-paint')[0];
          if (fcp) resolve(fcp.startTime);
          else requestAnimationFrame(done);
        };
        done();
      }),
  );
}

async function measureBlank(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.locator('.frame').waitFor();
  const paint = await firstPaint(page);
  // One input event and the frame after it: the least a keystroke can cost.
  const frame = await page.evaluate(async () => {
    const input = document.body.appendChild(document.createElement('input'));
    const times = [];
    for (let i = 0; i < 20; i++) {
      const t0 = performance.now();
      input.value += 'a';
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      times.push(performance.now() - t0);
    }
    times.sort((a, b) => a - b);
    return times[times.length >> 1];
  });
  // The same two seconds of scrolling over a tall empty page: what this machine drops anyway.
  await page.evaluate(() => {
    document.body.style.margin = '0';
    document.body.appendChild(document.createElement('div')).style.height = '2000000px';
  });
  const scroll = await page.evaluate(scrollAndCountLongFrames, null);
  const heap = await heapUsed(page);
  await page.close();
  return { paint, frame, heap, scroll };
}

async function measureFrame(context, url, setup) {
  const page = await context.newPage();
  await page.addInitScript(installFakeShell, setup);
  await page.goto(`${url}/#/color`);
  const wanted = `${FACES.toLocaleString('en-US')} typefaces on file`;
  await page.getByTestId('status-line').filter({ hasText: wanted }).waitFor({ timeout: 60000 });
  const listed = await page.evaluate(() => performance.now());
  const paint = await firstPaint(page);
  await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  await page.keyboard.press('/');
  await page.locator('.font-row').first().waitFor();

  // Each keystroke narrows the list; the time runs until the first row shows the new result.
  const search = await page.evaluate(async (queries) => {
    const field = document.querySelector('input[type="search"]');
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const times = [];
    for (const q of queries) {
      const t0 = performance.now();
      setValue.call(field, q);
      field.dispatchEvent(new Event('input', { bubbles: true }));
      const needle = q.trim().toLowerCase();
      await new Promise((resolve) => {
        const check = () => {
          const first = document.querySelector('.font-row-pick');
          const text = first ? first.textContent.toLowerCase() : '';
          if (!needle || text.includes(needle) || (first === null && document.querySelector('.fonts-empty'))) resolve();
          else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      });
      await new Promise((r) => requestAnimationFrame(r));
      times.push(performance.now() - t0);
    }
    return times;
  }, ['f', 'fa', 'fam', 'fami', 'famil', 'family', 'family ', 'family 1', 'family 12', 'family 123', 'family 1234', 'family 123', 'family 12', 'family 1', 'family ', 'family', 'famil', 'fami', 'fam', 'fa', 'f', '']);

  const scroll = await page.evaluate(scrollAndCountLongFrames, '[data-virtuoso-scroller="true"]');
  const heap = await heapUsed(page);
  await page.close();
  return { paint, listed, search, scroll, heap };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];
const ms = (x) => `${x.toFixed(1)} ms`;
const mb = (x) => `${(x / 1048576).toFixed(1)} MB`;

const pageDir = buildPage();
const blankDir = await buildBlankPage();
const pageServer = await serve(pageDir);
const blankServer = await serve(blankDir);
const chromium = await launchChromium();
const setup = { enginePort: null, token: '', syntheticFaces: FACES, files: {}, launchLinks: [] };
try {
  const blank = [];
  const frame = [];
  for (let i = 0; i < RUNS; i++) {
    blank.push(await measureBlank(chromium.context, blankServer.url));
    frame.push(await measureFrame(chromium.context, pageServer.url, setup));
  }
  const b = { paint: median(blank.map((r) => r.paint)), frame: median(blank.map((r) => r.frame)), heap: median(blank.map((r) => r.heap)) };
  const keystrokes = frame.flatMap((r) => r.search);
  const f = {
    paint: median(frame.map((r) => r.paint)),
    listed: median(frame.map((r) => r.listed)),
    searchMedian: median(keystrokes),
    searchP95: p95(keystrokes),
    heap: median(frame.map((r) => r.heap)),
    long: frame.reduce((n, r) => n + r.scroll.long, 0),
    frames: frame.reduce((n, r) => n + r.scroll.frames, 0),
  };
  const rows = [
    ['first paint', ms(f.paint), ms(b.paint), f.paint / b.paint],
    [`${FACES.toLocaleString('en-US')} faces listed`, ms(f.listed), ms(b.paint), f.listed / b.paint],
    ['search keystroke, median', ms(f.searchMedian), ms(b.frame), f.searchMedian / b.frame],
    ['search keystroke, p95', ms(f.searchP95), ms(b.frame), f.searchP95 / b.frame],
    ['JS heap', mb(f.heap), mb(b.heap), f.heap / b.heap],
  ];
  console.log(`web frame, ${FACES.toLocaleString('en-US')} faces, median of ${RUNS} runs (reference: blank Vite + React page)`);
  console.log(`${'measure'.padEnd(28)}${'typestead'.padStart(14)}${'reference'.padStart(14)}${'ratio'.padStart(9)}`);
  for (const [name, ours, ref, ratio] of rows) {
    console.log(`${name.padEnd(28)}${ours.padStart(14)}${ref.padStart(14)}${ratio.toFixed(2).padStart(8)}x`);
  }
  const blankLong = blank.reduce((n, r) => n + r.scroll.long, 0);
  const blankFrames = blank.reduce((n, r) => n + r.scroll.frames, 0);
  console.log(`frames over 25 ms while scrolling: fonts list ${f.long} of ${f.frames}, blank page ${blankLong} of ${blankFrames}`);
} finally {
  await chromium.close();
  pageServer.close();
  blankServer.close();
}
