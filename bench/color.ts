// Colour benchmark: a million seeded colour pairs through what the colour lab computes per pair
// (WCAG ratio, the verdict at the four proof sizes, L* and its gray), ours against culori doing
// the same work in the same process. Goal: ours at least twice as fast.
import { converter, formatHex, wcagContrast } from '../web/node_modules/culori/src/index.js';
import { contrastRatio, grayOf, lStar } from '../web/color/index';

const PAIRS = Number(process.env.BENCH_COLOR_PAIRS ?? 1_000_000);
const SIZES = [48, 24, 14, 10];
// Keeps the engine from dropping the L* and gray work as unused.
let sink = 0;

function pairs(): string[] {
  let state = 0x2545f491;
  const out: string[] = [];
  for (let i = 0; i < PAIRS * 2; i++) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    out.push(`#${((state >>> 0) % 0x1000000).toString(16).padStart(6, '0')}`);
  }
  return out;
}

function ours(colors: string[]): number {
  let held = 0;
  for (let i = 0; i < colors.length; i += 2) {
    const ratio = contrastRatio(colors[i], colors[i + 1])!;
    for (const size of SIZES) if (ratio >= (size >= 18 ? 3 : 4.5)) held++;
    sink += lStar(colors[i])! + grayOf(colors[i])!.length;
  }
  return held;
}

const lab65 = converter('lab65');
function theirs(colors: string[]): number {
  let held = 0;
  for (let i = 0; i < colors.length; i += 2) {
    const ratio = wcagContrast(colors[i], colors[i + 1]);
    for (const size of SIZES) if (ratio >= (size >= 18 ? 3 : 4.5)) held++;
    const l = lab65(colors[i])!.l;
    sink += l + formatHex({ mode: 'lab65', l, a: 0, b: 0 })!.length;
  }
  return held;
}

function time(run: (colors: string[]) => number, colors: string[]): { ms: number; held: number } {
  run(colors.slice(0, 20_000));
  const start = performance.now();
  const held = run(colors);
  return { ms: performance.now() - start, held };
}

const colors = pairs();
const a = time(ours, colors);
const b = time(theirs, colors);
console.log(`${PAIRS.toLocaleString('en')} pairs: ratio, four verdicts, L* and gray`);
console.log(`  ours    ${a.ms.toFixed(0).padStart(7)} ms`);
console.log(`  culori  ${b.ms.toFixed(0).padStart(7)} ms`);
console.log(`  culori ÷ ours = ${(b.ms / a.ms).toFixed(2)}× (goal ≥ 2×)${a.held === b.held ? '' : `; verdicts differ: ${a.held} vs ${b.held}`}`);
if (!Number.isFinite(sink)) console.log('  (unexpected: a lightness was not a number)');
