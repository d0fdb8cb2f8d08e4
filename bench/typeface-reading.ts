// Benchmarks of reading a real typeface and of drawing from it. Each figure is a ratio against a
// reference run side by side on the same machine, so it reads the same anywhere:
//  1. reading a face (parse, letters, measures, kerning) against opentype.js only parsing the same
//     bytes, per Debian face and over every installed face (median and p95; goal: median ≤ 2);
//  2. deriving the whole set from a face at changed dials against the letter engine building it
//     from the same dials (goal: ≤ 1);
//  3. a weight instance of a variable face made and read again, against fontTools' instancer
//     making the same instance (timed inside Python, without its start-up).
// Times are processor time, not the clock, so other work on the machine counts against neither side.
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import * as opentypeModule from '../web/node_modules/opentype.js/dist/opentype.mjs';
import { constructLetter, supportedLetters } from '../web/glyphs/letters/construct';
import { measureToDials } from '../web/glyphs/letters/seed';
import { presetForClassification } from '../web/glyphs/letters/presets';
import { deriveLetters } from '../web/glyphs/reading/derive';
import { instanceMaker } from '../web/glyphs/reading/drawnWeights';
import { readTypefaceBytes } from '../web/glyphs/reading/fromBytes';

const opentype = opentypeModule as unknown as { parse: (b: ArrayBuffer, o?: object) => unknown };
const MIN_MS = Number(process.env.BENCH_MIN_MS ?? 300);
// BENCH_PARTS=1,2 runs only those parts.
const parts = new Set((process.env.BENCH_PARTS ?? '1,2,3').split(','));
const python = process.argv[2] ?? '/usr/bin/python3';
const letters = supportedLetters();

function table(title: string, header: string[], rows: (string | number)[][]): void {
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  const line = (cells: (string | number)[]) => cells.map((c, i) => String(c).padStart(widths[i])).join('  ');
  console.log(`\n${title}`);
  console.log(line(header));
  for (const r of rows) console.log(line(r));
}
const ms = (v: number) => v.toFixed(2);
const x = (v: number) => `${v.toFixed(2)}×`;
const quantile = (sorted: number[], q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

// The parser takes the file's own buffer, as the reader does, so neither side pays for a copy.
const bufferOf = (bytes: Uint8Array) =>
  bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength
    ? (bytes.buffer as ArrayBuffer)
    : (bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer);

const cpuMs = () => {
  const used = process.cpuUsage();
  return (used.user + used.system) / 1000;
};

/**
 * Mean milliseconds of processor time per call, after a warm-up, over at least minMs of it and
 * three calls. Processor time rather than the clock, so that other work on a busy machine does not
 * count against either side.
 */
async function cpuTimeOf(run: () => Promise<unknown> | unknown, minMs: number): Promise<number> {
  await run();
  let calls = 0;
  const start = cpuMs();
  while (cpuMs() - start < minMs || calls < 3) {
    await run();
    calls++;
  }
  return (cpuMs() - start) / calls;
}

/**
 * Our call and its reference timed in alternating rounds, so that whatever else the machine does
 * weighs on both alike; the ratio is the median of the rounds' ratios.
 */
async function sideBySide(ours: () => Promise<unknown> | unknown, reference: () => unknown, minMs: number, rounds = 5): Promise<{ ours: number; reference: number; ratio: number }> {
  const pairs: { ours: number; reference: number }[] = [];
  for (let round = 0; round < rounds; round++) {
    const r = await cpuTimeOf(reference, minMs / rounds);
    const o = await cpuTimeOf(ours, minMs / rounds);
    pairs.push({ ours: o, reference: r });
  }
  const mid = <T>(values: T[], key: (v: T) => number) => values.map(key).sort((a, b) => a - b)[values.length >> 1];
  return { ours: mid(pairs, (p) => p.ours), reference: mid(pairs, (p) => p.reference), ratio: mid(pairs, (p) => p.ours / p.reference) };
}

async function readingRatio(path: string, minMs = MIN_MS, rounds = 5): Promise<{ ours: number; reference: number; ratio: number } | { refused: string }> {
  const bytes = readFileSync(path);
  const probe = await readTypefaceBytes(bytes, 'Face', letters);
  if (probe.state !== 'ready') return { refused: probe.reason };
  return sideBySide(
    () => readTypefaceBytes(bytes, 'Face', letters),
    () => opentype.parse(bufferOf(bytes), { lowMemory: true }),
    minMs,
    rounds,
  );
}

const FONTS = '/usr/share/fonts';
const DEBIAN_FACES = [
  'truetype/dejavu/DejaVuSans.ttf',
  'truetype/liberation2/LiberationSerif-Regular.ttf',
  'truetype/liberation2/LiberationSerif-Italic.ttf',
  'opentype/inter/Inter-Regular.otf',
  'opentype/ebgaramond/EBGaramond12-Regular.otf',
].map((p) => join(FONTS, p)).filter(existsSync);

function fontFiles(dir: string): string[] {
  const out: string[] = [];
  for (const entry of readdirSync(dir)) {
    const path = join(dir, entry);
    if (statSync(path).isDirectory()) out.push(...fontFiles(path));
    else if (/\.(ttf|otf)$/i.test(entry)) out.push(path);
  }
  return out;
}
if (parts.has('1')) {
  // 1a. Per named face.
  const faceRows: (string | number)[][] = [];
  for (const path of DEBIAN_FACES) {
    const r = await readingRatio(path);
    if ('ratio' in r) faceRows.push([path.split('/').pop()!, ms(r.ours), ms(r.reference), x(r.ratio)]);
  }
  table('reading a face (processor ms; reference: opentype.js parsing the same bytes)', ['face', 'read', 'parse only', 'ratio'], faceRows);

  // 1b. Every installed face, briefly each.
  const read: { face: string; ratio: number }[] = [];
  let unread = 0;
  // Faces that have an n and an o but are refused as symbols or pictures.
  const pictures: string[] = [];
  for (const path of fontFiles(FONTS)) {
    try {
      const r = await readingRatio(path, 45, 3);
      if ('ratio' in r) read.push({ face: path.split('/').pop()!, ratio: r.ratio });
      else {
        unread++;
        if (/symbol font|not to letters|shaped like letters/.test(r.refused)) pictures.push(path.split('/').pop()!);
      }
    } catch {
      unread++;
    }
  }
  read.sort((a, b) => a.ratio - b.ratio);
  const ratios = read.map((r) => r.ratio);
  table(
    'reading every installed face (ratio to parsing alone; goal: median 2 or less)',
    ['faces read', 'not read', 'median', 'p95', 'worst'],
    [[ratios.length, unread, x(quantile(ratios, 0.5)), x(quantile(ratios, 0.95)), x(ratios.at(-1) ?? 0)]],
  );
  console.log(`refused as symbols or pictures: ${pictures.join(', ') || 'none'}`);
  console.log(`slowest to read: ${read.slice(-5).reverse().map((r) => `${r.face} ${x(r.ratio)}`).join(', ')}`);
}

if (parts.has('2')) {
  // 2. Deriving the whole set against the engine building it.
  const deriveRows: (string | number)[][] = [];
  for (const path of DEBIAN_FACES) {
    const outcome = await readTypefaceBytes(readFileSync(path), 'Face', letters);
    if (outcome.state !== 'ready') continue;
    const seed = measureToDials(presetForClassification(null), outcome.source.reading).params;
    const dials = { ...seed, weight: seed.weight * 1.25, width: seed.width * 0.95, xHeight: seed.xHeight * 1.04, slant: seed.slant + 6 };
    const r = await sideBySide(
      () => deriveLetters(outcome.source, seed, dials, letters),
      () => letters.forEach((l) => constructLetter(l, dials)),
      MIN_MS,
    );
    deriveRows.push([path.split('/').pop()!, Object.keys(outcome.source.letters).length, ms(r.ours), ms(r.reference), x(r.ratio)]);
  }
  table('deriving every letter at changed dials (processor ms; reference: the engine building the set from the dials; goal: 1 or less)', ['face', 'letters', 'derive', 'engine', 'ratio'], deriveRows);
}

// 3. A weight instance made and read again, against fontTools' instancer.
const VARIABLE = join(FONTS, 'truetype/inter-vf/Inter.var.ttf');
if (parts.has('3') && existsSync(VARIABLE)) {
  const sfnt = new Uint8Array(readFileSync(VARIABLE));
  const make = instanceMaker(sfnt, 'Inter', letters);
  const rows: (string | number)[][] = [];
  for (const wght of [300, 700]) {
    const ours = await cpuTimeOf(() => make(wght), 1000);
    let reference = Number.NaN;
    try {
      const script = [
        'import sys, time',
        'from fontTools.ttLib import TTFont',
        'from fontTools.varLib import instancer',
        'path, wght = sys.argv[1], float(sys.argv[2])',
        'instancer.instantiateVariableFont(TTFont(path), {"wght": wght})',
        'n, start = 0, time.process_time()',
        'while n < 3 or time.process_time() - start < 1:',
        '    instancer.instantiateVariableFont(TTFont(path), {"wght": wght}); n += 1',
        'print((time.process_time() - start) / n * 1000)',
      ].join('\n');
      reference = Number(execFileSync(python, ['-c', script, VARIABLE, String(wght)], { encoding: 'utf8' }).trim());
    } catch (error) {
      console.log(`fontTools' instancer did not run: ${error instanceof Error ? error.message : String(error)}`);
    }
    rows.push([wght, ms(ours), ms(reference), x(ours / reference)]);
  }
  table("a weight instance of Inter made and read again (processor ms; reference: fontTools' instancer making it)", ['wght', 'made + read', 'fontTools', 'ratio'], rows);
} else if (parts.has('3')) console.log(`\n(no variable face at ${VARIABLE}: the instance benchmark is skipped)`);
