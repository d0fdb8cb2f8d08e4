// The stage's costs in Debian's Chromium, each printed beside a reference measured in the same run
// (ratio = ours / reference, lower is better; the goal follows each line):
//
//   images       each image at scale 2 against one fillText of its headline on a canvas of the
//                same size plus toBlob; the three composition thumbnails together
//   analysis     the kerning analysis of a 60-character wordmark against measuring its 60 single
//                characters
//   slider       dragging the weight slider at 60 inputs a second with 20,000 faces in the library
//                (p95 frame time) against a bare page whose range input drives a span's variation
//                settings in the same face; then the pause until the markers are measured on the
//                new instance (less the stage's deliberate 300 ms wait) against the bare instancer
//   fonts list   scrolling 5,000 of 20,000 rows, each set in its own face (a few dozen real files
//                under 20,000 ids), against the same rows in one face (no file to load, and a
//                style rule setting every row in the stand-in face, so the reference pays neither
//                for faces nor for looking names up); two rounds, the two runs alternating; heap
//                after 5,000 rows against after 50; Chromium's processor time during the scrolls
//
//   list-trace   (only when named) the own-faces scroll alone under a Chromium trace: the page's
//                main-thread tasks over 25 ms, what they held in processor time, and how often a
//                font set change laid the page out again (TRACE_ROWS, TRACE_RUN=one, TRACE_FILE)
//
// `node bench/stage.mjs images analysis` runs only the named parts.
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { WEB, launchChromium } from '../e2e/browser/harness.mjs';
import { installFakeShell } from '../e2e/browser/fakeShell.mjs';
import { buildPage, childrenCpuMs, heapUsed, serve } from './pages.mjs';
import { longTasks, mainThreadTime, offMainThread, startTrace } from './stage-trace.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(WEB, 'package.json'));
const INTER = '/usr/share/fonts/truetype/inter-vf/Inter.var.ttf';
const FACES = 20000;
const ROW_FILES = readdirSync('/usr/share/fonts/truetype/noto')
  .filter((f) => /^Noto(Sans|Serif)[A-Z][A-Za-z]*-Regular\.ttf$/.test(f))
  .sort()
  .slice(0, 36)
  .map((f) => join('/usr/share/fonts/truetype/noto', f));
const parts = process.argv.slice(2);
// The trace is asked for by name only: it is a look inside, not a measure against a reference.
const wanted = (name) => (parts.length === 0 && name !== 'list-trace') || parts.includes(name);

async function buildBenchPage() {
  const outDir = join(WEB, 'node_modules', '.cache', 'bench-stage-page');
  const { build } = await import(require.resolve('vite'));
  await build({ root: join(here, 'stage-page'), configFile: false, logLevel: 'warn', build: { outDir, emptyOutDir: true } });
  return outDir;
}

/** The fonts the benchmark pages load: Inter, and the row files by number. */
function serveFonts(req, res) {
  const font = new URL(req.url, 'http://x').pathname.match(/^\/bench-fonts\/(inter|\d+)$/);
  if (!font) return false;
  res.writeHead(200, { 'content-type': 'font/ttf', 'cache-control': 'max-age=3600' });
  res.end(readFileSync(font[1] === 'inter' ? INTER : ROW_FILES[Number(font[1]) % ROW_FILES.length]));
  return true;
}

const interRecord = {
  id: `${INTER}#0`,
  postscript_name: 'Inter-Regular',
  full_name: 'Inter Regular',
  family: 'Inter',
  style: 'Regular',
  source: 'system',
  path: INTER,
  face_index: 0,
  format: 'ttf',
  axes: [
    { tag: 'wght', name: 'Weight', min: 100, max: 900, default: 400 },
    { tag: 'slnt', name: 'Slant', min: -10, max: 0, default: 0 },
  ],
  x_height_ratio: 0.55,
  cap_height_ratio: 0.73,
};

/** Every synthetic face id mapped onto one of the real row files. */
function rowFiles() {
  const files = {};
  for (let i = 0; i < FACES; i++) files[`/Library/Fonts/f${i}.otf#0`] = `/bench-fonts/${i % ROW_FILES.length}`;
  return files;
}

async function openApp(context, url, setup, viewport = { width: 1280, height: 900 }, ...scripts) {
  const page = await context.newPage();
  await page.setViewportSize(viewport);
  await page.addInitScript(installFakeShell, setup);
  for (const script of scripts) await page.addInitScript(script);
  await page.addInitScript(installFrameClock);
  await page.goto(`${url}/#/color`);
  const listed = FACES + (setup.records?.length ?? 0);
  await page.getByTestId('status-line').filter({ hasText: `${listed.toLocaleString('en-US')} typefaces on file` }).waitFor({ timeout: 120000 });
  await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  return page;
}

async function openBenchPage(context, url) {
  const page = await context.newPage();
  await page.addInitScript(installFrameClock);
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === 'yes');
  return page;
}

/** Installed in every page: records the gaps between animation frames from start() to stop(). */
function installFrameClock() {
  let gaps = [];
  let running = false;
  window.__frames = {
    start() {
      gaps = [];
      running = true;
      let last = performance.now();
      const frame = (now) => {
        gaps.push(now - last);
        last = now;
        if (running) requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    },
    stop() {
      running = false;
      return gaps.slice(1);
    },
  };
}

/**
 * Runs in the page: moves a range input from one value to another at 60 inputs a second, the way a
 * drag does, and answers the gaps between animation frames meanwhile.
 */
async function dragSlider({ selector, from, to, seconds }) {
  const input = document.querySelector(selector);
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  const steps = Math.round(seconds * 60);
  window.__frames.start();
  for (let i = 0; i <= steps; i++) {
    // Back and forth, ending on `to`.
    const phase = (i / steps) * 3;
    const t = phase <= 1 ? phase : phase <= 2 ? 2 - phase : phase - 2;
    setValue.call(input, String(Math.round(from + (to - from) * t)));
    input.dispatchEvent(new Event('input', { bubbles: true }));
    await new Promise((r) => setTimeout(r, 1000 / 60));
  }
  const ended = performance.now();
  await new Promise((r) => requestAnimationFrame(r));
  return { gaps: window.__frames.stop(), ended };
}

/** Runs in the page: milliseconds from `since` until any marker's measurement differs from `before`. */
function markersChange({ before, since }) {
  const read = () => [...document.querySelectorAll('.kerning-row .marker')].map((m) => m.dataset.measured).join(' ');
  return new Promise((resolve) => {
    const check = () => {
      const now = read();
      if (now && now !== before) resolve(performance.now() - since);
      else requestAnimationFrame(check);
    };
    check();
  });
}

/**
 * Runs in the page: scrolls the fonts list a screen at a time, pausing long enough for the rows in
 * view to get their faces, until row `rows` has been shown; answers the frame gaps meanwhile.
 */
async function scrollRows({ rows, dwellMs }) {
  const scroller = document.querySelector('[data-virtuoso-scroller="true"]');
  const lastShown = () => Math.max(-1, ...[...scroller.querySelectorAll('[data-index]')].map((el) => Number(el.dataset.index)));
  window.__frames.start();
  while (lastShown() < rows) {
    scroller.scrollTop += scroller.clientHeight;
    await new Promise((r) => setTimeout(r, dwellMs));
  }
  return { gaps: window.__frames.stop(), shown: lastShown() + 1, fonts: document.fonts.size };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];
const ms = (x) => `${x.toFixed(1)} ms`;
const mb = (x) => `${(x / 1048576).toFixed(1)} MB`;

function line(name, ours, reference, ratio, goal) {
  const verdict = goal === undefined || !Number.isFinite(ratio) ? '' : ratio <= goal ? `goal ≤ ${goal}×: met` : `goal ≤ ${goal}×: MISSED`;
  const r = Number.isFinite(ratio) ? `${ratio.toFixed(2)}×` : 'n/a';
  console.log(`${name.padEnd(34)}${ours.padStart(16)}${reference.padStart(16)}${r.padStart(9)}   ${verdict}`);
}

function header(title, reference) {
  console.log(`\n${title} (reference: ${reference})`);
  console.log(`${'measure'.padEnd(34)}${'stage'.padStart(16)}${'reference'.padStart(16)}${'ratio'.padStart(9)}`);
}

async function benchImages(context, benchUrl) {
  const page = await openBenchPage(context, benchUrl);
  const rows = await page.evaluate(() => window.__stageBench.images(5));
  header('images at scale 2, median of 5', 'one fillText of the headline on a canvas of the same size plus toBlob');
  for (const r of rows) line(`${r.name} ${r.size}`, ms(r.ours), ms(r.reference), r.ours / r.reference, r.goal);
  await page.close();
}

async function benchAnalysis(context, benchUrl) {
  const page = await openBenchPage(context, benchUrl);
  const r = await page.evaluate(() => window.__stageBench.analysis(40));
  header(`kerning analysis, median of 40`, 'measuring the 60 single characters');
  line(`${r.chars} characters, ${r.findings} findings`, ms(r.ours), ms(r.reference), r.ours / r.reference, 3);
  await page.close();
}

async function benchSlider(context, appUrl, benchUrl) {
  const setup = { enginePort: null, token: '', syntheticFaces: FACES, records: [interRecord], files: { [interRecord.id]: '/bench-fonts/inter' }, launchLinks: [] };
  const page = await openApp(context, appUrl, setup);
  await page.keyboard.press('/');
  await page.locator('input[type="search"]').fill('Inter');
  await page.locator('.font-row-pick', { hasText: 'Inter' }).first().click();
  await page.getByText('typing in · Inter').waitFor();
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: /reveal kerning \+ metrics/ }).click();
  const box = page.getByRole('textbox', { name: 'hero wordmark text · click to edit' });
  await box.click();
  await page.keyboard.press('Control+A');
  await page.keyboard.type('AV Ya LY To');
  await page.locator('.kerning-row .marker').first().waitFor();
  await page.getByRole('button', { name: /^wght/ }).click();
  const slider = '.tuning-row.is-open input[type="range"]';

  const bare = await openBenchPage(context, benchUrl);
  await bare.evaluate(() => window.__stageBench.sliderPage());
  const instanceMs = await bare.evaluate(() => window.__stageBench.instancer(9, { wght: 800, slnt: 0 }));

  const ours = [];
  const reference = [];
  const pauses = [];
  for (let run = 0; run < 3; run++) {
    // Back at the default so the markers are measured on the face itself before each drag.
    // Only the page in front gets its frames; a page behind is throttled.
    await page.bringToFront();
    await page.locator(slider).evaluate((el) => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, '400');
      el.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.waitForTimeout(1500);
    const before = await page.evaluate(() => [...document.querySelectorAll('.kerning-row .marker')].map((m) => m.dataset.measured).join(' '));
    // A new weight each run: an instance made before would be served from its cache.
    const drag = await page.evaluate(dragSlider, { selector: slider, from: 400, to: 800 - 40 * run, seconds: 3 });
    pauses.push(await page.evaluate(markersChange, { before, since: drag.ended }));
    ours.push(...drag.gaps);
    await bare.bringToFront();
    reference.push(...(await bare.evaluate(dragSlider, { selector: '.bench-slider', from: 400, to: 800, seconds: 3 })).gaps);
  }
  header(`weight slider at 60 inputs a second, ${FACES.toLocaleString('en-US')} faces in the library, 3 drags`, 'a range input driving a span in the same face');
  line('frame time, p95', ms(p95(ours)), ms(p95(reference)), p95(ours) / p95(reference), 1.5);
  line('frame time, median', ms(median(ours)), ms(median(reference)), median(ours) / median(reference));
  const pause = median(pauses) - 300;
  line('pause to markers on the instance', ms(pause), ms(instanceMs), pause / instanceMs, 1.5);
  console.log(`  (pause measured from the last input, less the stage's 300 ms wait; reference: the bare instancer at wght 800; each drag ends on a weight not instanced before)`);
  await bare.close();
  await page.close();
}

/** Installed in every list page: counts the faces the page makes, to show what a scroll loaded. */
function countFaces() {
  const Made = window.FontFace;
  window.__facesMade = 0;
  window.FontFace = function FontFace(...args) {
    window.__facesMade++;
    return new Made(...args);
  };
  window.FontFace.prototype = Made.prototype;
}

/** The app with its fonts list open, rows in their own faces or all in the stand-in face. */
async function openList(context, appUrl, own) {
  // Bytes arrive as one binary body, as from the window's font route, not as an array of numbers.
  const setup = { enginePort: null, token: '', syntheticFaces: FACES, files: own ? rowFiles() : {}, binaryBytes: true, launchLinks: [] };
  const app = await openApp(context, appUrl, setup, { width: 1280, height: 1400 }, countFaces);
  if (!own) await app.addStyleTag({ content: '.font-row-family { font-family: serif !important; }' });
  await app.keyboard.press('/');
  await app.locator('.font-row').first().waitFor();
  return app;
}

async function benchFontsList(context, appUrl) {
  const runs = { 'own faces': [], 'one face': [] };
  for (let round = 0; round < 2; round++) {
    for (const name of round % 2 ? ['one face', 'own faces'] : ['own faces', 'one face']) {
      const own = name === 'own faces';
      const app = await openList(context, appUrl, own);
      const early = await app.evaluate(scrollRows, { rows: 50, dwellMs: 150 });
      const heap50 = await heapUsed(app);
      const cpuBefore = childrenCpuMs();
      const run = await app.evaluate(scrollRows, { rows: 5000, dwellMs: 150 });
      const cpu = childrenCpuMs() - cpuBefore;
      const heap5000 = await heapUsed(app);
      const made = await app.evaluate(() => window.__facesMade);
      runs[name].push({ gaps: [...early.gaps, ...run.gaps], heap50, heap5000, fonts: run.fonts, shown: run.shown, made, cpu });
      await app.close();
    }
  }
  const pool = (rs) => ({ ...rs.at(-1), gaps: rs.flatMap((r) => r.gaps), made: rs.map((r) => r.made).join(', ') });
  const own = pool(runs['own faces']);
  const one = pool(runs['one face']);
  const longShare = (r) => r.gaps.filter((g) => g > 25).length / r.gaps.length;
  header(`fonts list, ${FACES.toLocaleString('en-US')} rows, scrolled a screen every 150 ms to row 5,000, 2 rounds`, `the same rows in one face`);
  line('frames over 25 ms', `${(100 * longShare(own)).toFixed(1)} %`, `${(100 * longShare(one)).toFixed(1)} %`, longShare(own) / longShare(one), 1.2);
  for (const [i, [o, r]] of runs['own faces'].map((o, i) => [o, runs['one face'][i]]).entries()) {
    line(`  round ${i + 1}`, `${(100 * longShare(o)).toFixed(1)} %`, `${(100 * longShare(r)).toFixed(1)} %`, longShare(o) / longShare(r));
  }
  line('frame time, p95', ms(p95(own.gaps)), ms(p95(one.gaps)), p95(own.gaps) / p95(one.gaps));
  // Processor time varies far less with the machine's load than frame times do.
  const cpu = (name) => runs[name].reduce((sum, r) => sum + r.cpu, 0) / runs[name].length;
  line("Chromium's processor time, scroll", ms(cpu('own faces')), ms(cpu('one face')), cpu('own faces') / cpu('one face'));
  line('JS heap after 5,000 rows / after 50', mb(own.heap5000), mb(own.heap50), own.heap5000 / own.heap50);
  line('  the same in one face', mb(one.heap5000), mb(one.heap50), one.heap5000 / one.heap50);
  console.log(`  faces loaded while scrolling past ${own.shown.toLocaleString('en-US')} rows: ${own.made} (rows gone from view before their turn load nothing)`);
  console.log(`  faces in the page's font set after 5,000 rows: ${own.fonts} in own faces, ${one.fonts} in one face (row files: ${ROW_FILES.length})`);
}

/**
 * The own-faces scroll alone, traced: what the page's main thread did in its tasks over 25 ms, and
 * where the faces' decoding ran.
 */
async function traceFontsList(context, appUrl) {
  const rows = Number(process.env.TRACE_ROWS ?? 2000);
  // TRACE_RUN=one traces the reference instead, to tell which work is the faces'.
  const own = process.env.TRACE_RUN !== 'one';
  const app = await openList(context, appUrl, own);
  await app.evaluate(scrollRows, { rows: 50, dwellMs: 150 });
  const stop = await startTrace(app);
  const run = await app.evaluate(scrollRows, { rows, dwellMs: 150 });
  const events = await stop();
  await app.close();
  // Kept for a closer look in the browser's trace viewer when asked.
  if (process.env.TRACE_FILE) writeFileSync(process.env.TRACE_FILE, JSON.stringify({ traceEvents: events }));
  const long = longTasks(events);
  const frames = run.gaps.filter((g) => g > 25).length;
  console.log(`\nfonts list in ${own ? 'own faces' : 'one face'}, traced, scrolled to row ${rows.toLocaleString('en-US')}`);
  console.log(`  frames over 25 ms: ${frames} of ${run.gaps.length} (${((100 * frames) / run.gaps.length).toFixed(1)} %), p95 ${ms(p95(run.gaps))}`);
  console.log(`  main-thread tasks over 25 ms: ${long.tasks} of ${long.allTasks}, ${ms(long.longMs)} in all (processor ${ms(long.longCpuMs)}); longest ${long.longest.map(ms).join(', ')}`);
  console.log(`  main-thread tasks over 25 ms of processor time: ${long.cpuLong}`);
  const relaid = mainThreadTime(events, ['StyleEngine::InvalidateStyleAndLayoutForFontUpdates', 'Layout', 'InlineNode::ShapeTextIncludingFirstLine']);
  console.log(`  font set changes that laid the page out again: ${relaid['StyleEngine::InvalidateStyleAndLayoutForFontUpdates'].count}; layouts ${relaid.Layout.count} (processor ${ms(relaid.Layout.cpuMs)}), texts shaped ${relaid['InlineNode::ShapeTextIncludingFirstLine'].count}`);
  console.log('  processor time in the long tasks, by event (own, then whole):');
  console.log('  own time in them:   ' + long.own.map((e) => `${e.name} ${e.ms.toFixed(0)}`).join(' · '));
  console.log('  whole time in them: ' + long.whole.map((e) => `${e.name} ${e.ms.toFixed(0)}`).join(' · '));
  console.log('  forced layouts in them (processor time), by script: ' + long.forced.map((e) => `${e.name} ${e.ms.toFixed(0)}`).join(' · '));
  console.log('  the longest:');
  for (const d of long.details) console.log(`    ${d}`);
  const fontWork = ['FontFace', 'Font', 'OpenTypeSanitizer', 'Decode', 'ots'];
  console.log('  font work off the main thread: ' + offMainThread(events, fontWork).map(([n, s]) => `${n} ×${s.count} ${ms(s.ms)}`).join(' · '));
}

const appDir = wanted('slider') || wanted('list') || wanted('list-trace') ? buildPage() : null;
const benchDir = wanted('images') || wanted('analysis') || wanted('slider') ? await buildBenchPage() : null;
const app = appDir ? await serve(appDir, serveFonts) : null;
const bench = benchDir ? await serve(benchDir, serveFonts) : null;
const chromium = await launchChromium();
let failed = false;
try {
  for (const [name, run] of [
    ['images', () => benchImages(chromium.context, bench.url)],
    ['analysis', () => benchAnalysis(chromium.context, bench.url)],
    ['slider', () => benchSlider(chromium.context, app.url, bench.url)],
    ['list', () => benchFontsList(chromium.context, app.url)],
    ['list-trace', () => traceFontsList(chromium.context, app.url)],
  ]) {
    if (!wanted(name)) continue;
    try {
      await run();
    } catch (error) {
      failed = true;
      console.log(`\n${name}: failed: ${error.stack ?? error}`);
    }
  }
} finally {
  await chromium.close();
  app?.close();
  bench?.close();
}
process.exit(failed ? 1 : 0);
