// Reading a 100-page print PDF (a page of text and one 1800×1200 JPEG placed at 300 ppi on every
// page) in Chromium, each stage of Check my file beside pdf.js doing the least that stage needs, in
// the same page and the same run, all starting from the file as a Blob, and beside poppler's
// command-line tools:
//
//   basic verdicts   readHandIn (open, page boxes)               vs  pdf.js opening the file and
//                    reading every page's box                    vs  pdfinfo -box for every page
//   fonts            Check my file's passes for a PDF not for    vs  the same pdf.js floor
//                    print: basic verdicts, then fonts           vs  pdffonts
//   full report      Check my file's passes for a print PDF:     vs  pdf.js building every page's
//                    verdicts, fonts, pictures                       operator list
//                                                                vs  pdfinfo -box + pdffonts + pdfimages -list
//   document text    readDocument, every page's text             vs  pdf.js reading every page's
//                                                                    text                vs  pdftotext
//
// with the longest main-thread task of the full report. The PDF is written with cairo from JPEGs
// Ghostscript draws, so no tool judges a file it wrote itself. BENCH_STAGES=basic,fonts runs only
// those stages (with their floors), for a quick look; the full report takes minutes.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WEB, launchChromium } from '../e2e/browser/harness.mjs';
import { childrenCpuMs, serve } from './pages.mjs';

const require = createRequire(join(WEB, 'package.json'));
const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const PAGES = 100;
const STAGES = (process.env.BENCH_STAGES ?? 'basic,fonts,full,text').split(',');

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** The 100-page print PDF, in a fresh folder: answers its path. */
function makePdf(dir) {
  // One picture per page, each different so none is shared: bands of tiles in changing hues.
  writeFileSync(
    join(dir, 'pictures.ps'),
    `1 1 ${PAGES} { /n exch def
  0 1 39 { /j exch def 0 1 59 { /i exch def
    i j mul n add 97 mod 97 div  j 40 div  0.4 i 150 div add sethsbcolor
    i 30 mul j 30 mul 30 30 rectfill } for } for
  showpage } for
`,
  );
  execFileSync('gs', ['-q', '-dNOPAUSE', '-dBATCH', '-sDEVICE=jpeg', '-dJPEGQ=85', '-r72', '-g1800x1200', `-sOutputFile=${join(dir, 'pic%03d.jpg')}`, join(dir, 'pictures.ps')]);
  const pdf = join(dir, 'print.pdf');
  const script = `
import cairo, glob, sys
out, pics = sys.argv[1], sorted(glob.glob(sys.argv[2] + '/pic*.jpg'))
surface = cairo.PDFSurface(out, 612, 792)
ctx = cairo.Context(surface)
words = 'The hand-in carries its text in an embedded face and one picture at three hundred pixels per inch.'
for n, path in enumerate(pics, 1):
    ctx.select_font_face('DejaVu Sans')
    ctx.set_font_size(11)
    ctx.set_source_rgb(0, 0, 0)
    for line in range(12):
        ctx.move_to(72, 72 + line * 16)
        ctx.show_text(f'{n}.{line + 1} {words}')
    picture = cairo.ImageSurface(cairo.FORMAT_RGB24, 1800, 1200)
    picture.set_mime_data(cairo.MIME_TYPE_JPEG, open(path, 'rb').read())
    ctx.save()
    ctx.translate(90, 320)
    ctx.scale(432 / 1800, 288 / 1200)
    ctx.set_source_surface(picture, 0, 0)
    ctx.paint()
    ctx.restore()
    ctx.show_page()
surface.finish()
`;
  // Debian's python3, which has cairo, whatever python3 comes first on the PATH.
  execFileSync('/usr/bin/python3', ['-c', script, pdf, dir]);
  return pdf;
}

/** The bench page: the readers themselves and the pdf.js floors, built by the same Vite. */
async function buildBenchPage() {
  const root = join(WEB, 'node_modules', '.cache', 'bench-mentor-pdf');
  rmSync(root, { recursive: true, force: true });
  mkdirSync(root, { recursive: true });
  writeFileSync(join(root, 'index.html'), '<!doctype html><html><body><script type="module" src="/main.ts"></script></body></html>');
  const from = (path) => JSON.stringify(join(WEB, path));
  writeFileSync(
    join(root, 'main.ts'),
    `import { readHandIn } from ${from('mentor/handin/readHandIn.ts')};
import { readInPasses } from ${from('mentor/handin/readInPasses.ts')};
import { loadPdfJs, readDocument } from ${from('documents/index.ts')};

/** The file's bytes, read as every reader here must read a dropped file. */
const bytesOf = async (file: Blob) => new Uint8Array(await file.arrayBuffer());

async function withDocument<T>(file: Blob, visit: (doc: any) => Promise<T>): Promise<T> {
  const { pdfjs } = await loadPdfJs();
  const task = pdfjs.getDocument({ data: await bytesOf(file), isEvalSupported: false, verbosity: 0 });
  try {
    return await visit(await task.promise);
  } finally {
    await task.destroy();
  }
}

const eachPage = (doc: any, read: (page: any) => Promise<unknown> | unknown) =>
  (async () => {
    for (let n = 1; n <= doc.numPages; n++) {
      const page = await doc.getPage(n);
      await read(page);
      page.cleanup();
    }
  })();

const floors = {
  boxes: (file: Blob) => withDocument(file, (doc) => eachPage(doc, (p) => [p.view, p.userUnit, p.rotate])),
  operators: (file: Blob) => withDocument(file, (doc) => eachPage(doc, (p) => p.getOperatorList())),
  text: (file: Blob) => withDocument(file, (doc) => eachPage(doc, (p) => p.getTextContent())),
};

// As Check my file does, each stage up to the facts it shows.
const passes = (file: Blob, print: boolean) =>
  readInPasses(file, 'print.pdf', { print, signal: new AbortController().signal, onFacts: () => {}, onProgress: () => {} });
const ours = {
  basic: (file: Blob) => readHandIn(file, 'print.pdf'),
  fonts: (file: Blob) => passes(file, false),
  full: (file: Blob) => passes(file, true),
  text: (file: Blob) => readDocument(file, 'print.pdf', { maxPages: ${PAGES}, maxChars: 10_000_000 }),
};

(window as any).bench = { floors, ours };
`,
  );
  const { build } = await import(require.resolve('vite'));
  await build({ root, logLevel: 'warn', build: { outDir: join(root, 'dist'), emptyOutDir: true } });
  return join(root, 'dist');
}

/** Runs in the page: times one reader, with the longest main-thread task while it ran. */
async function timeOne({ side, name }) {
  const file = window.__pdf;
  let longest = 0;
  const watch = new PerformanceObserver((list) => list.getEntries().forEach((e) => (longest = Math.max(longest, e.duration))));
  watch.observe({ type: 'longtask' });
  const start = performance.now();
  const result = await window.bench[side][name](file);
  const ms = performance.now() - start;
  await new Promise((r) => setTimeout(r, 50));
  watch.disconnect();
  // What was read, so a reader that skipped its work shows here.
  const seen = side === 'ours' ? JSON.stringify(result, (k, v) => (k === 'text' ? undefined : v)).slice(0, 160) : '';
  return { ms, longest, seen };
}

/** Runs a command-line tool, answering its time in ms. */
function timeTool(program, args) {
  const start = process.hrtime.bigint();
  execFileSync(program, args, { stdio: ['ignore', 'ignore', 'ignore'] });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const dir = mkdtempSync(join(tmpdir(), 'typestead-bench-pdf-'));
try {
  const pdf = makePdf(dir);
  const pages = Number(/^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }))[1]);
  const pictures = execFileSync('pdfimages', ['-list', pdf], { encoding: 'utf8' }).trim().split('\n').length - 2;
  console.error(`made ${pdf}: ${pages} pages, ${pictures} pictures`);

  const tools = { boxes: [], fonts: [], images: [], text: [] };
  for (let i = 0; i < RUNS; i++) {
    tools.boxes.push(timeTool('pdfinfo', ['-box', '-f', '1', '-l', String(PAGES), pdf]));
    tools.fonts.push(timeTool('pdffonts', [pdf]));
    tools.images.push(timeTool('pdfimages', ['-list', pdf]));
    tools.text.push(timeTool('pdftotext', ['-l', String(PAGES), pdf, join(dir, 'out.txt')]));
  }

  const server = await serve(await buildBenchPage(), (req, res) => {
    if (req.url !== '/print.pdf') return false;
    res.writeHead(200, { 'content-type': 'application/pdf' });
    res.end(require('node:fs').readFileSync(pdf));
    return true;
  });
  const chromium = await launchChromium();
  const times = {};
  try {
    const page = await chromium.context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.bench);
    // Every reader starts from the same file, as one dropped on the page.
    await page.evaluate(async () => (window.__pdf = await (await fetch('/print.pdf')).blob()));
    const pairs = [
      ['ours', 'basic'], ['floors', 'boxes'],
      ['ours', 'fonts'],
      ['ours', 'full'], ['floors', 'operators'],
      ['ours', 'text'], ['floors', 'text'],
    ].filter(([, name]) => STAGES.includes(name) || (name === 'boxes' && (STAGES.includes('basic') || STAGES.includes('fonts'))) || (name === 'operators' && STAGES.includes('full')));
    // Loads pdf.js and compiles its worker once, untimed, so the first stage timed does not pay for it.
    await page.evaluate(timeOne, { side: 'floors', name: 'boxes' });
    for (let i = 0; i < RUNS; i++) {
      // Every other run goes backwards, so no side always follows the other's clean-up.
      for (const [side, name] of i % 2 ? [...pairs].reverse() : pairs) {
        const cpuBefore = childrenCpuMs();
        const r = { ...(await page.evaluate(timeOne, { side, name })), cpu: 0 };
        r.cpu = childrenCpuMs() - cpuBefore;
        (times[`${side}.${name}`] ??= []).push(r);
        console.error(`run ${i + 1} ${side}.${name}: ${r.ms.toFixed(0)} ms, ${r.cpu.toFixed(0)} ms processor${r.seen ? `  ${r.seen}` : ''}`);
      }
    }
  } finally {
    await chromium.close();
    server.close();
  }

  const ms = (key) => median(times[key].map((r) => r.ms));
  const cpu = (key) => median(times[key].map((r) => r.cpu));
  const tool = (...names) => median(Array.from({ length: RUNS }, (_, i) => names.reduce((sum, n) => sum + tools[n][i], 0)));
  const cell = (text, width) => text.padStart(width);
  const line = (label, key, floorKey, floorName, goal, poppler, popplerName) =>
    console.log(
      label.padEnd(16) +
        cell(`${ms(key).toFixed(0)} ms`, 10) + cell(`${ms(floorKey).toFixed(0)} ms`, 10) + cell(`${(ms(key) / ms(floorKey)).toFixed(2)}×`, 8) + cell(goal, 8) +
        cell(`${cpu(key).toFixed(0)} ms`, 10) + cell(`${cpu(floorKey).toFixed(0)} ms`, 10) + cell(`${(cpu(key) / cpu(floorKey)).toFixed(2)}×`, 8) +
        cell(`${poppler.toFixed(0)} ms`, 10) + cell(`${(ms(key) / poppler).toFixed(1)}×`, 9) + `   ${floorName}; ${popplerName}`,
    );
  console.log(`a ${pages}-page print PDF (${pictures} JPEGs at 300 ppi, text in an embedded face), median of ${RUNS}, Chromium; processor time of all Chromium's processes`);
  console.log(
    'stage'.padEnd(16) + cell('ours', 10) + cell('pdf.js', 10) + cell('ratio', 8) + cell('goal', 8) +
      cell('cpu ours', 10) + cell('pdf.js', 10) + cell('ratio', 8) + cell('poppler', 10) + cell('ratio', 9) + '   references',
  );
  if (STAGES.includes('basic')) line('basic verdicts', 'ours.basic', 'floors.boxes', 'pdf.js: open, every page box', '≤1.3×', tool('boxes'), 'pdfinfo -box');
  if (STAGES.includes('fonts')) line('fonts', 'ours.fonts', 'floors.boxes', 'the same pdf.js floor', '≤2×', tool('fonts'), 'pdffonts');
  if (STAGES.includes('full')) line('full report', 'ours.full', 'floors.operators', 'pdf.js: every operator list', '≤1.2×', tool('boxes', 'fonts', 'images'), 'pdfinfo -box + pdffonts + pdfimages -list');
  if (STAGES.includes('text')) line('document text', 'ours.text', 'floors.text', 'pdf.js: every page text', '', tool('text'), 'pdftotext');
  // The page reports only tasks of 50 ms or more.
  const longest = (key) => {
    const ms = median(times[key].map((r) => r.longest));
    return ms > 0 ? `${ms.toFixed(0)} ms` : 'none of 50 ms or more';
  };
  if (STAGES.includes('full')) console.log(`longest main-thread task during the full report: ${longest('ours.full')} (pdf.js floor: ${longest('floors.operators')})`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
