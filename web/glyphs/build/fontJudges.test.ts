// Fonts the studio builds, judged by ots-sanitize, fontTools (strict checksums, recalculated
// bounds and maxp), FreeType (every glyph loads; its raster matches the ink the student saw) and
// HarfBuzz (every kerned pair shapes to its advance plus its kerning, far past the old table's cap).
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { expectSoundFont, judge, missingJudges, shape } from '../../kit/fixtures/fontJudges';
import { constructLetter, PRESETS, supportedLetters } from '../letters';
import { extremeSweep } from '../letters/param-sweep';
import { letterInk } from '../letters/ink';
import { advanceOf, fitDesign } from '../spacing';
import type { GlyphParams, Stroke, Vec } from '../types';
import { buildFontFromStudio, type StudioBuildInput } from './studioFont';
import { KERN_TABLE_PAIR_LIMIT } from './truetype';

const missing = missingJudges(['ots-sanitize', 'hb-shape']);
const suiteName = missing.length ? `studio font judges (SKIPPED: missing ${missing.join(', ')}; run make bootstrap)` : 'studio font judges';
const UPM = 1024;
/** Letters that exercise bowls, diagonals, serifs, descenders, figures, marks and accents. */
const SAMPLE = [...'AVHOSRgnaeoktyx0&.,!?é'].filter((l) => supportedLetters().includes(l));

let work = '';

function alphabet(params: GlyphParams, letters = supportedLetters()): Record<string, Stroke[]> {
  return Object.fromEntries(letters.map((l) => [l, constructLetter(l, params).strokes]));
}

function write(name: string, input: StudioBuildInput) {
  const result = buildFontFromStudio(input);
  const path = join(work, `${name.replace(/[^a-z0-9]+/gi, '-')}.ttf`);
  writeFileSync(path, result.bytes);
  return { result, path };
}

interface Tables {
  maxp: { ours: Record<string, number>; recalculated: Record<string, number> };
  headBox: { ours: number[]; recalculated: number[] };
  badBounds: string[];
  cmap: Record<string, number>;
  kernPairs: number;
  gposPairs: number;
  advances: Record<string, number>;
  notdefContours: number;
}

/** All three judges, plus our maxp and bounds equal to what fontTools recalculates. */
function expectJudgedFont(path: string): Tables {
  expectSoundFont(path);
  const t = judge<Tables>('tables', path);
  expect(t.maxp.ours).toEqual(t.maxp.recalculated);
  expect(t.headBox.ours).toEqual(t.headBox.recalculated);
  expect(t.badBounds).toEqual([]);
  expect(t.notdefContours).toBe(2);
  return t;
}

/** A hand stroke: one width, round ends. Points in work-area units. */
const hand = (points: [number, number][], size = 0.05): Stroke => ({ points: points.map(([x, y]) => ({ x, y })), size });

function zigzag(n: number): [number, number][] {
  return Array.from({ length: n }, (_, i) => [0.2 + (0.6 * i) / (n - 1), i % 2 ? 0.2 : 0.75]);
}

function scribble(n: number): [number, number][] {
  // A long wandering line that crosses itself many times.
  return Array.from({ length: n }, (_, i) => {
    const t = (i / n) * Math.PI * 40;
    return [0.5 + 0.3 * Math.sin(t * 0.23) * Math.cos(t * 0.05), 0.46 + 0.3 * Math.sin(t * 0.17 + 1)];
  });
}

const HAND_FIXTURES: [string, Stroke[]][] = [
  ['V', [hand([[0.25, 0.14], [0.5, 0.78], [0.75, 0.14]], 0.06)]],
  ['Z', [hand(zigzag(9), 0.03)]],
  ['O', [hand(Array.from({ length: 61 }, (_, i) => [0.5 + 0.22 * Math.cos(i / 9.55), 0.46 + 0.3 * Math.sin(i / 9.55)]), 0.05)]],
  ['S', [hand(scribble(16_000), 0.03)]],
  ['.', [hand([[0.5, 0.74]], 0.07)]],
];

describe.skipIf(missing.length > 0)(suiteName, () => {
  beforeAll(() => {
    work = mkdtempSync(join(tmpdir(), 'typestead-studio-'));
  });
  afterAll(() => {
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it.each(PRESETS.map((p) => [p.id, p.params] as const))('preset %s builds a sound font', (id, params) => {
    const { path, result } = write(id, { strokesByLetter: alphabet(params, SAMPLE), family: 'Judged', params, spacing: {} });
    expect(result.skipped).toEqual([]);
    const t = expectJudgedFont(path);
    expect(Object.keys(t.cmap).length).toBe(SAMPLE.length + 2);
  }, 120_000);

  const extremes = extremeSweep().filter((s) => /all=|heavy-narrow|light-wide/.test(s.name) && /^(serif|slab|round)/.test(s.name));
  it.each(extremes.map((s) => [s.name, s.params] as const))('dial extremes %s build a sound font', (name, params) => {
    const { path } = write(name, { strokesByLetter: alphabet(params, SAMPLE), family: 'Extreme', params, spacing: {} });
    expectJudgedFont(path);
  }, 120_000);

  it('the ink of hand strokes in the font is the ink on the canvas', () => {
    const strokesByLetter = Object.fromEntries(HAND_FIXTURES);
    const { path, result } = write('hand', { strokesByLetter, family: 'Hand' });
    expect(result.skipped).toEqual([]);
    expectJudgedFont(path);
    // Reference ink: each stroke as a round pen swept along its points, placed where the build places it.
    const fit = fitDesign(strokesByLetter, null, undefined);
    const glyphs: Record<string, { capsules: { points: number[][]; r: number }[] }> = {};
    for (const [letter, strokes] of HAND_FIXTURES) {
      const shift = (fit.fits[letter].lsb - fit.fits[letter].zLeft) * UPM;
      glyphs[letter] = {
        capsules: strokes.map((s) => ({ points: s.points.map((p) => [p.x * UPM + shift, (0.78 - p.y) * UPM]), r: (s.size * UPM) / 2 })),
      };
    }
    const ref = join(work, 'hand-ink.json');
    writeFileSync(ref, JSON.stringify({ unitsPerEm: UPM, pixelsPerEm: 256, glyphs }));
    const ink = judge<Record<string, { iou: number; ink: number }>>('ink', path, ref);
    for (const [letter] of HAND_FIXTURES) {
      expect(ink[letter].ink, letter).toBeGreaterThan(0);
      expect(ink[letter].iou, letter).toBeGreaterThanOrEqual(0.98);
    }
  }, 120_000);

  it('the ink of engine letters in the font is the kernel ink', () => {
    const params = PRESETS.find((p) => p.id === 'old-style-serif')!.params;
    const strokesByLetter = alphabet(params, SAMPLE);
    const { path } = write('engine-ink', { strokesByLetter, family: 'Engine', params });
    const fit = fitDesign(strokesByLetter, params, undefined);
    const glyphs: Record<string, { polygons: number[][][] }> = {};
    for (const letter of SAMPLE) {
      const f = fit.fits[letter];
      const k = strokesByLetter[letter].find((s) => s.shear && Math.abs(s.shear.k) > 1e-9)?.shear;
      const shift = (f.lsb - f.zLeft) * UPM + (k ? -k.k * (k.y0 - fit.yMid) * UPM : 0);
      const map = (p: Vec) => [p.x * UPM + shift, (0.78 - p.y) * UPM];
      glyphs[letter] = { polygons: letterInk(strokesByLetter[letter]).map((poly) => poly.map(map)) };
    }
    const ref = join(work, 'engine-ink.json');
    // Curvy letters have long edges; a finer grid keeps edge pixels from swamping the comparison.
    writeFileSync(ref, JSON.stringify({ unitsPerEm: UPM, pixelsPerEm: 512, glyphs }));
    const ink = judge<Record<string, { iou: number }>>('ink', path, ref);
    for (const letter of SAMPLE) expect(ink[letter].iou, letter).toBeGreaterThanOrEqual(0.98);
  }, 120_000);

  it('every kerned pair shapes to its advances plus its kerning, past the legacy table cap', () => {
    const params = PRESETS.find((p) => p.id === 'modern-serif')!.params;
    const strokesByLetter = alphabet(params);
    const { path, result } = write('kerned', { strokesByLetter, family: 'Kerned', params, spacing: {} });
    const t = expectJudgedFont(path);
    const fit = fitDesign(strokesByLetter, params, {});
    const pairs = Object.entries(fit.kern)
      .filter(([pair, v]) => [...pair].length === 2 && Math.abs(v) >= 0.002)
      .map(([pair, v]) => ({ pair, value: Math.round(v * UPM) }))
      .filter((p) => p.value !== 0);
    expect(pairs.length).toBeGreaterThan(KERN_TABLE_PAIR_LIMIT);
    expect(t.kernPairs).toBe(KERN_TABLE_PAIR_LIMIT);
    expect(t.gposPairs).toBe(pairs.length);
    // One run: each pair followed by a no-break space, which kerns with nothing.
    const text = pairs.map((p) => `${p.pair}\u00a0`).join('');
    const shaped = shape(path, text);
    const advanceOfChar = (ch: string) => t.advances[String(ch.codePointAt(0))];
    const wrong: string[] = [];
    pairs.forEach((p, i) => {
      const [left, right] = [...p.pair];
      const total = shaped[3 * i].ax + shaped[3 * i + 1].ax;
      const expected = advanceOfChar(left) + advanceOfChar(right) + p.value;
      if (total !== expected && wrong.length < 5) wrong.push(`${p.pair}: ${total}, expected ${expected}`);
    });
    expect(wrong).toEqual([]);
    // The same text with kerning switched off differs, so the check above saw the kerning.
    const plain = shape(path, text, { features: '-kern' });
    expect(plain.reduce((a, g) => a + g.ax, 0)).not.toBe(shaped.reduce((a, g) => a + g.ax, 0));
    expect(result.glyphCount).toBe(supportedLetters().length);
    expect(advanceOf(fit.fits.n)).toBeGreaterThan(0);
  }, 300_000);
});
