// Benchmark of the glyph geometry kernel: outlining, fitting and quadratic conversion, per stroke
// and as strokes grow more complex. Each row runs our code and a reference side by side in the
// same process and prints the ratio, so the figures read the same on any machine:
//   outlining  ↔ Clipper2 offsetting the same path (inflatePathsD)
//   fitting    ↔ Clipper2 simplifying the same polygons to the same tolerance (simplifyPathsD)
//   converting ↔ flattening the same cubic contours into polygons
//   spacing    ↔ outlining the same letters once (the fit's own first step)
//   alphabets  ↔ building the same letters from the dials

import { Clipper, EndType, JoinType } from '../web/node_modules/clipper2-ts/dist/index.js';
import { fitContours, flattenContours, outlineStroke, toQuadratic, unionPolygons } from '../web/glyphs/outline/index';
import { fitDesign } from '../web/glyphs/spacing/index';
import type { Contour, Stroke, Vec } from '../web/glyphs/types';
import { constructLetter, supportedLetters } from '../web/glyphs/letters/construct';
import { presetById } from '../web/glyphs/letters/presets';
import { timeOf as measure } from './timing';

const MIN_TIME_MS = Number(process.env.BENCH_MIN_MS ?? 300);

function timeOf(run: () => unknown): number {
  return measure(run, MIN_TIME_MS);
}

function row(cells: (string | number)[], widths: number[]): string {
  return cells.map((c, i) => String(c).padStart(widths[i])).join('  ');
}

function table(title: string, header: string[], rows: (string | number)[][]): void {
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  console.log(`\n${title}`);
  console.log(row(header, widths));
  for (const r of rows) console.log(row(r, widths));
}

const us = (ms: number) => (ms * 1000).toFixed(1);
const ratio = (ours: number, reference: number) => `${(ours / reference).toFixed(2)}×`;

/** A smooth wave of n points across the work area, its width swelling along the way. */
function wave(n: number): Stroke {
  const points = Array.from({ length: n }, (_, i) => {
    const t = i / (n - 1);
    return { x: 0.15 + 0.7 * t, y: 0.5 + 0.25 * Math.sin(t * Math.PI * 3), w: 0.05 + 0.05 * Math.sin(t * Math.PI) };
  });
  return { points, size: 0.08, cap: 'round', join: 'round' };
}

/** A zigzag of n points whose thick pen overlaps itself at every turn. */
function zigzag(n: number): Stroke {
  const points = Array.from({ length: n }, (_, i) => ({ x: 0.15 + (0.7 * i) / (n - 1), y: i % 2 ? 0.3 : 0.7 }));
  return { points, size: 0.12, cap: 'butt', join: 'miter', miterLimit: 1.6, clip: { top: 0.25, bottom: 0.75 } };
}

/** A closed ring of n points, like the bowl of an o. */
function ring(n: number): Stroke {
  const points = Array.from({ length: n + 1 }, (_, i) => {
    const a = (i / n) * 2 * Math.PI;
    return { x: 0.5 + 0.3 * Math.cos(a), y: 0.5 + 0.32 * Math.sin(a) };
  });
  return { points, size: 0.1, join: 'miter' };
}

function clipperOffset(stroke: Stroke): unknown {
  const join = stroke.join === 'round' ? JoinType.Round : JoinType.Miter;
  const closed = stroke.points.length > 3 && stroke.points[0].x === stroke.points[stroke.points.length - 1].x && stroke.points[0].y === stroke.points[stroke.points.length - 1].y;
  const end = closed ? EndType.Joined : stroke.cap === 'round' ? EndType.Round : stroke.cap === 'square' ? EndType.Square : EndType.Butt;
  return Clipper.inflatePathsD([stroke.points.map((p: Vec) => ({ x: p.x, y: p.y }))], stroke.size / 2, join, end, stroke.miterLimit ?? 4, 6);
}

const SIZES = [4, 16, 64, 256];
const SHAPES: [string, (n: number) => Stroke][] = [
  ['wave', wave],
  ['zigzag', zigzag],
  ['ring', ring],
];

const outlineRows: (string | number)[][] = [];
const fitRows: (string | number)[][] = [];
const quadRows: (string | number)[][] = [];
const toFont = (p: Vec): Vec => ({ x: p.x * 1000, y: (0.78 - p.y) * 1000 });

for (const [name, make] of SHAPES) {
  for (const n of SIZES) {
    const stroke = make(n);
    const ours = timeOf(() => outlineStroke(stroke));
    const reference = timeOf(() => clipperOffset(stroke));
    outlineRows.push([name, n, us(ours), us(reference), ratio(ours, reference)]);

    const polygons = outlineStroke(stroke);
    const vertices = polygons.reduce((s, p) => s + p.length, 0);
    const fitOurs = timeOf(() => fitContours(polygons));
    const fitReference = timeOf(() => Clipper.simplifyPathsD(polygons, 0.0015, true));
    fitRows.push([name, n, vertices, us(fitOurs), us(fitReference), ratio(fitOurs, fitReference)]);

    const contours: Contour[] = fitContours(polygons);
    const nodes = contours.reduce((s, c) => s + c.length, 0);
    const quadOurs = timeOf(() => toQuadratic(contours, toFont, 1, true));
    const quadReference = timeOf(() => flattenContours(contours));
    quadRows.push([name, n, nodes, us(quadOurs), us(quadReference), ratio(quadOurs, quadReference)]);
  }
}

table('outlining one stroke (µs per stroke)', ['shape', 'points', 'ours', 'clipper2', 'ratio'], outlineRows);
table('fitting its outline (µs per stroke)', ['shape', 'points', 'vertices', 'ours', 'simplify', 'ratio'], fitRows);
table('converting to quadratics (µs per stroke)', ['shape', 'points', 'nodes', 'ours', 'flatten', 'ratio'], quadRows);

// Per glyph: a letter of a few strokes (stems, a bowl, a crossbar), from strokes to font contours,
// and the union of its strokes' outlines.
const glyph: Stroke[] = [
  { points: [{ x: 0.3, y: 0.126 }, { x: 0.3, y: 0.78 }], size: 0.1, cap: 'butt' },
  ring(56),
  { points: [{ x: 0.2, y: 0.42 }, { x: 0.8, y: 0.42 }], size: 0.08, cap: 'butt' },
  zigzag(5),
];
const wholeGlyph = () => {
  const polygons = glyph.flatMap((s) => outlineStroke(s));
  return toQuadratic(fitContours(polygons), toFont, 1, true);
};
const glyphOutlineOnly = () => glyph.flatMap((s) => outlineStroke(s));
const unionOurs = () => unionPolygons(glyphOutlineOnly());
const g1 = timeOf(wholeGlyph);
const g0 = timeOf(glyphOutlineOnly);
const g2 = timeOf(unionOurs);
table('one glyph of four strokes (µs per glyph)', ['step', 'time', 'outlining', 'ratio'], [
  ['outline + fit + quadratics', us(g1), us(g0), ratio(g1, g0)],
  ['outline + union', us(g2), us(g0), ratio(g2, g0)],
]);

// Spacing a design: 26 letters of that glyph, every ordered pair kerned.
const design: Record<string, Stroke[]> = {};
for (const letter of 'abcdefghijklmnopqrstuvwxyz') design[letter] = glyph;
const spacingOurs = timeOf(() => fitDesign(design, null, {}));
const spacingReference = timeOf(() => Object.values(design).forEach((strokes) => strokes.forEach((s) => outlineStroke(s, true))));
table('spacing 26 letters and 676 pairs (ms per design)', ['step', 'time', 'outlining', 'ratio'], [
  ['fitDesign', (spacingOurs).toFixed(2), spacingReference.toFixed(2), ratio(spacingOurs, spacingReference)],
]);

// Whole alphabets from the dials: per glyph, from strokes to TrueType contours, against building
// the letters themselves.
const alphabetRows: (string | number)[][] = [];
for (const id of ['humanist-sans', 'modern-serif', 'italic', 'display']) {
  const params = presetById(id)!.params;
  const letters = supportedLetters();
  const built = letters.map((l) => constructLetter(l, params).strokes);
  const construct = timeOf(() => letters.forEach((l) => constructLetter(l, params)));
  const outline = timeOf(() => built.forEach((strokes) => strokes.forEach((s) => outlineStroke(s))));
  const full = timeOf(() => built.forEach((strokes) => toQuadratic(fitContours(strokes.flatMap((s) => outlineStroke(s))), toFont, 1, true)));
  const perGlyph = (ms: number) => us(ms / letters.length);
  alphabetRows.push([id, letters.length, perGlyph(construct), perGlyph(outline), ratio(outline, construct), perGlyph(full), ratio(full, construct)]);
}
table('whole alphabets (µs per glyph)', ['preset', 'glyphs', 'build', 'outline', 'ratio', 'to quadratics', 'ratio'], alphabetRows);
