// Benchmark of the letter engine: building letters from the dials and taking them all the way to
// TrueType contours (outline, merge, fit, quadratics), per glyph, as the number of glyphs grows and
// as letters grow more complex. The reference, run side by side in the same process, is opentype.js
// reading the same number of glyph outlines from a real TrueType file (parsing the file included),
// so the ratios read the same on any machine: "how many times the cost of loading a glyph from a
// font file does drawing it from the dials cost".

import * as opentypeModule from '../web/node_modules/opentype.js/dist/opentype.mjs';
import { fitContours, toQuadratic } from '../web/glyphs/outline/index';
import type { Vec } from '../web/glyphs/types';
import { constructLetter, supportedLetters } from '../web/glyphs/letters/construct';
import { letterInk } from '../web/glyphs/letters/ink';
import { presetById } from '../web/glyphs/letters/presets';
import { timeOf as measure } from './timing';
import { fixtureFontBytes } from '../web/fixtures/fixtureFonts';

const opentype = opentypeModule as unknown as { parse: (b: ArrayBuffer) => { glyphs: { length: number; get(i: number): { path: { commands: unknown[] } } } } };
const MIN_TIME_MS = Number(process.env.BENCH_MIN_MS ?? 400);

function timeOf(run: () => unknown): number {
  return measure(run, MIN_TIME_MS);
}

function table(title: string, header: string[], rows: (string | number)[][]): void {
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  const line = (cells: (string | number)[]) => cells.map((c, i) => String(c).padStart(widths[i])).join('  ');
  console.log(`\n${title}`);
  console.log(line(header));
  for (const r of rows) console.log(line(r));
}

const us = (ms: number) => (ms * 1000).toFixed(1);
const ratio = (ours: number, reference: number) => `${(ours / reference).toFixed(2)}×`;

/** Work area to font units: 1000 units to the em, y up from the baseline. */
const toFont = (p: Vec): Vec => ({ x: p.x * 1000, y: (0.78 - p.y) * 1000 });

const stages = {
  build: (letter: string, params: object) => constructLetter(letter, params),
  ink: (letter: string, params: object) => letterInk(constructLetter(letter, params).strokes),
  font: (letter: string, params: object) =>
    toQuadratic(fitContours(letterInk(constructLetter(letter, params).strokes)), toFont, 1, true),
};

// The reference: a real TrueType file, parsed and n of its glyph outlines read.
// The runner starts in web/.
const fontFile = fixtureFontBytes(process.cwd(), 'InstrumentSerif-Italic.ttf');
const fontBuffer = fontFile.buffer.slice(fontFile.byteOffset, fontFile.byteOffset + fontFile.byteLength) as ArrayBuffer;
const fontGlyphs = opentype.parse(fontBuffer).glyphs.length;
function readGlyphs(n: number): number {
  const font = opentype.parse(fontBuffer);
  let commands = 0;
  for (let i = 0; i < n; i++) commands += font.glyphs.get(1 + (i % (fontGlyphs - 1))).path.commands.length;
  return commands;
}

const params = presetById('humanist-sans')!.params;
const all = supportedLetters();

// 1. Growth with the number of glyphs.
const sizes = [1, 10, 40, all.length, 2 * all.length];
const growthRows: (string | number)[][] = [];
for (const n of sizes) {
  const letters = Array.from({ length: n }, (_, i) => all[i % all.length]);
  const build = timeOf(() => letters.forEach((l) => stages.build(l, params)));
  const font = timeOf(() => letters.forEach((l) => stages.font(l, params)));
  const reference = timeOf(() => readGlyphs(n));
  growthRows.push([n, us(build / n), us(font / n), us(reference / n), ratio(build, reference), ratio(font, reference)]);
}
table(
  'growth with the number of glyphs (µs per glyph; reference: opentype.js parsing a TrueType file and reading as many outlines)',
  ['glyphs', 'build', 'to TrueType', 'reference', 'build ratio', 'TrueType ratio'],
  growthRows,
);

// 2. Growth with stroke complexity: letters grouped by how many pen points they draw.
const complexity = all
  .map((letter) => {
    const strokes = constructLetter(letter, params).strokes;
    return { letter, strokes: strokes.length, points: strokes.reduce((s, k) => s + k.points.length, 0) };
  })
  .sort((a, b) => a.points - b.points);
const groups = [
  ['simplest tenth', complexity.slice(0, Math.ceil(complexity.length / 10))],
  ['middle tenth', complexity.slice(Math.floor(complexity.length * 0.45), Math.floor(complexity.length * 0.55))],
  ['most complex tenth', complexity.slice(-Math.ceil(complexity.length / 10))],
] as const;
const complexityRows: (string | number)[][] = [];
for (const [name, group] of groups) {
  const letters = group.map((g) => g.letter);
  const n = letters.length;
  const meanPoints = (group.reduce((s, g) => s + g.points, 0) / n).toFixed(0);
  const meanStrokes = (group.reduce((s, g) => s + g.strokes, 0) / n).toFixed(1);
  const build = timeOf(() => letters.forEach((l) => stages.build(l, params)));
  const ink = timeOf(() => letters.forEach((l) => stages.ink(l, params)));
  const font = timeOf(() => letters.forEach((l) => stages.font(l, params)));
  const reference = timeOf(() => readGlyphs(n));
  complexityRows.push([
    name, letters.join(''), meanStrokes, meanPoints, us(build / n), us(ink / n), us(font / n), us(reference / n), ratio(font, reference),
  ]);
}
table(
  'growth with stroke complexity (µs per glyph)',
  ['letters', 'which', 'strokes', 'points', 'build', 'outlined+merged', 'to TrueType', 'reference', 'TrueType ratio'],
  complexityRows,
);

// 3. The whole supported set for every preset.
const presetRows: (string | number)[][] = [];
const reference = timeOf(() => readGlyphs(all.length));
for (const id of ['humanist-sans', 'geometric-sans', 'grotesque', 'old-style-serif', 'modern-serif', 'slab-serif', 'display', 'rounded', 'italic']) {
  const p = presetById(id)!.params;
  const build = timeOf(() => all.forEach((l) => stages.build(l, p)));
  const font = timeOf(() => all.forEach((l) => stages.font(l, p)));
  presetRows.push([id, all.length, (build).toFixed(2), (font).toFixed(2), reference.toFixed(2), ratio(build, reference), ratio(font, reference)]);
}
table(
  'the whole supported set from each preset (ms per set)',
  ['preset', 'glyphs', 'build', 'to TrueType', 'reference', 'build ratio', 'TrueType ratio'],
  presetRows,
);
