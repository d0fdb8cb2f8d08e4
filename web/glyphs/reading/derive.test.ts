// Real faces reshaped by the dials, judged on the outlines: our own scan lines for the letters, and
// for whole fonts built from the derived letters, ots-sanitize plus the independent fontTools
// measurement the reader's tests use.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { expectSoundFont, missingJudges, python } from '../../kit/fixtures/fontJudges';
import { buildFontFromStudio } from '../build';
import { DIALS, supportedLetters } from '../letters';
import { measureToDials } from '../letters/seed';
import { presetForClassification } from '../letters/presets';
import { flattenContours } from '../outline';
import type { Contour, GlyphParams } from '../types';
import { deriveLetter, deriveLetters, heightRemap, offsetContour } from './derive';
import { readTypefaceBytes, type SourceTypeface } from '.';
import { horizontalRuns, runCentre, runWidth } from './scan';

const here = dirname(fileURLToPath(import.meta.url));
const FACES = {
  sans: '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf',
  serif: '/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf',
};
const missing = [...missingJudges(['ots-sanitize']), ...Object.values(FACES).filter((p) => !existsSync(p))];
const title = missing.length ? `deriving letters (SKIPPED: missing ${missing.join(', ')}; run make bootstrap)` : 'deriving letters from real faces';

const BASELINE = 0.78;
/** Work-area outlines as y-up polygons, so the reader's scan lines apply. */
const polygons = (outline: Contour[]) => flattenContours(outline, 16).map((p) => p.map((q) => ({ x: q.x, y: BASELINE - q.y })));
const top = (outline: Contour[]) => BASELINE - Math.min(...outline.flat().map((n) => n.y));
const firstRun = (outline: Contour[], height: number) => horizontalRuns(polygons(outline), height)[0];

async function source(path: string): Promise<{ face: SourceTypeface; seed: GlyphParams }> {
  const outcome = await readTypefaceBytes(readFileSync(path), 'Face', supportedLetters());
  if (outcome.state !== 'ready') throw new Error(outcome.reason);
  return { face: outcome.source, seed: measureToDials(presetForClassification(null), outcome.source.reading).params };
}

describe.skipIf(missing.length > 0)(title, () => {
  let sans: { face: SourceTypeface; seed: GlyphParams };
  let serif: { face: SourceTypeface; seed: GlyphParams };
  const work = mkdtempSync(join(tmpdir(), 'derive-'));
  beforeAll(async () => {
    sans = await source(FACES.sans);
    serif = await source(FACES.serif);
  });
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  it('leaves every letter as drawn at the seed dials: no offset, no shear, same box', () => {
    for (const { face, seed } of [sans, serif])
      for (const [letter, drawn] of Object.entries(face.letters)) {
        const derived = deriveLetter(face, letter, seed, seed)!;
        expect(derived.strokes).toHaveLength(1);
        const [stroke] = derived.strokes;
        expect(stroke.role).toBe('letter');
        expect(stroke.outline).toEqual(drawn.outline);
        expect(stroke.outline).not.toBe(drawn.outline);
        expect(stroke.shear).toBeUndefined();
        expect(stroke.box).toEqual({ x0: drawn.x0, adv: drawn.adv });
        expect(stroke.points[0].y).toBeLessThan(stroke.points[1].y);
      }
    expect(deriveLetter(sans.face, 'ſ', sans.seed, sans.seed)).toBeNull();
  });

  it("raises the x-height while the l's top stays where it was and n grows", () => {
    const { face, seed } = serif;
    const taller = { ...seed, xHeight: seed.xHeight * 1.2 };
    const l = deriveLetter(face, 'l', seed, taller)!.strokes[0].outline!;
    const n = deriveLetter(face, 'n', seed, taller)!.strokes[0].outline!;
    const x = deriveLetter(face, 'x', seed, taller)!.strokes[0].outline!;
    const H = deriveLetter(face, 'H', seed, taller)!.strokes[0].outline!;
    expect(top(l)).toBeCloseTo(top(face.letters.l.outline), 9);
    expect(top(x) / top(face.letters.x.outline)).toBeCloseTo(1.2, 6);
    expect(top(n) / top(face.letters.n.outline)).toBeGreaterThan(1.15);
    expect(H).toEqual(face.letters.H.outline);
  });

  it.each([
    ['heavier', 0.03],
    ['lighter', -0.02],
  ])('makes the stems %s by the change of the weight dial', (_, delta) => {
    for (const { face, seed } of [sans, serif]) {
      const n = deriveLetter(face, 'n', seed, { ...seed, weight: seed.weight + delta })!;
      const xh = face.xHeight;
      const before = runWidth(firstRun(face.letters.n.outline, xh / 2));
      const after = runWidth(firstRun(n.strokes[0].outline!, xh / 2));
      expect(Math.abs(after - before - delta)).toBeLessThanOrEqual(0.06 * (seed.weight + delta));
      expect(n.adv - face.letters.n.adv).toBeCloseTo(delta, 9);
    }
  });

  it('thickens the horizontals by contrast: a lower contrast gives a heavier crossbar, stems unchanged', () => {
    const { face, seed } = serif;
    const even = { ...seed, contrast: 1 };
    const H = deriveLetter(face, 'H', seed, even)!.strokes[0].outline!;
    const barBefore = horizontalRuns(polygons(face.letters.H.outline), 0.3 * 0.64);
    const barAfter = horizontalRuns(polygons(H), 0.3 * 0.64);
    expect(runWidth(barAfter[0])).toBeCloseTo(runWidth(barBefore[0]), 6);
    // Vertical run through the crossbar at the H's centre.
    const x = face.letters.H.x0 + face.letters.H.adv / 2;
    const across = (outline: Contour[]) => {
      const flipped = polygons(outline).map((p) => p.map((q) => ({ x: q.y, y: q.x })));
      return runWidth(horizontalRuns(flipped, x)[0]);
    };
    const expected = across(face.letters.H.outline) + (seed.weight - seed.weight / Math.max(1, seed.contrast));
    expect(across(H)).toBeCloseTo(expected, 3);
  });

  it('narrows a letter about its centre and keeps the stems their weight', () => {
    const { face, seed } = sans;
    const narrow = deriveLetter(face, 'n', seed, { ...seed, width: seed.width * 0.8 })!;
    const runs = (outline: Contour[]) => horizontalRuns(polygons(outline), face.xHeight / 2);
    const [a, b] = runs(face.letters.n.outline);
    const [c, d] = runs(narrow.strokes[0].outline!);
    expect(Math.abs(runWidth(c) / runWidth(a) - 1)).toBeLessThan(0.02);
    expect(runCentre(d) - runCentre(c)).toBeCloseTo((runCentre(b) - runCentre(a)) * 0.8, 3);
    expect(narrow.x0 + narrow.adv / 2).toBeCloseTo(0.5, 9);
  });

  it('slants the outline by the added degrees, and the stroke carries that shear', () => {
    const { face, seed } = sans;
    const slanted = deriveLetter(face, 'l', seed, { ...seed, slant: seed.slant + 12 })!.strokes[0];
    expect(slanted.shear).toEqual({ k: Math.tan((12 * Math.PI) / 180), y0: BASELINE });
    const low = runCentre(firstRun(slanted.outline!, 0.1));
    const high = runCentre(firstRun(slanted.outline!, 0.5));
    expect((Math.atan2(high - low, 0.4) * 180) / Math.PI).toBeCloseTo(12, 0);
  });

  const extremes: [string, (s: GlyphParams) => GlyphParams][] = [
    ['lightest, narrowest, shortest', (s) => ({ ...s, weight: DIALS.find((d) => d.key === 'weight')!.min, width: 0.65, xHeight: 0.42, contrast: 10 })],
    ['heaviest, widest, tallest, slanted', (s) => ({ ...s, weight: 0.24, width: 1.4, xHeight: 0.82, contrast: 1, slant: 22 })],
  ];
  it.each(extremes)('builds a sound font from every derived letter at the dial extremes: %s', (name, dialsOf) => {
    for (const [kind, { face, seed }] of Object.entries({ sans, serif })) {
      const dials = dialsOf(seed);
      const letters = deriveLetters(face, seed, dials, supportedLetters());
      expect(Object.keys(letters).sort()).toEqual(Object.keys(face.letters).sort());
      for (const d of Object.values(letters)) {
        expect(Number.isFinite(d.x0) && d.adv > 0).toBe(true);
        for (const node of d.strokes[0].outline!.flat())
          for (const p of [node, node.hin, node.hout]) if (p) expect(Number.isFinite(p.x) && Number.isFinite(p.y)).toBe(true);
      }
      const built = buildFontFromStudio({
        strokesByLetter: Object.fromEntries(Object.entries(letters).map(([l, d]) => [l, d.strokes])),
        family: 'Derived',
        params: dials,
      });
      expect(built.skipped).toEqual([]);
      const path = join(work, `${kind}-${name.replace(/\W+/g, '-')}.ttf`);
      writeFileSync(path, built.bytes);
      expectSoundFont(path);
    }
  });

  it('gives a font whose stems and x-height fontTools measures at the new dials', () => {
    const { face, seed } = serif;
    const dials = { ...seed, weight: seed.weight + 0.025, xHeight: seed.xHeight * 1.1 };
    const letters = deriveLetters(face, seed, dials, supportedLetters());
    const built = buildFontFromStudio({ strokesByLetter: Object.fromEntries(Object.entries(letters).map(([l, d]) => [l, d.strokes])), family: 'Judged', params: dials });
    const path = join(work, 'judged.ttf');
    writeFileSync(path, built.bytes);
    const judged = JSON.parse(execFileSync(python!, [join(here, 'fixtures/measureJudge.py'), path], { encoding: 'utf8' }));
    expect(judged.stem / judged.capHeight).toBeCloseTo(dials.weight / 0.64, 1);
    expect(Math.abs(judged.stem / judged.capHeight - dials.weight / 0.64)).toBeLessThanOrEqual(0.06 * (dials.weight / 0.64));
    expect(Math.abs(judged.xHeight / judged.capHeight - dials.xHeight)).toBeLessThanOrEqual(0.01 * dials.xHeight);
  });
});

describe('the x-height remap', () => {
  // [x-height, ascender, ratio]
  const cases: [string, number, number, number][] = [
    ['an ordinary face, taller', 0.36, 0.5, 1.2],
    ['an ordinary face, shorter', 0.36, 0.5, 0.8],
    ['a new x-height past the ascender', 0.36, 0.4, 1.3],
    ['a bogus x-height at the ascender', 0.5, 0.5, 1.1],
    ['a bogus x-height above the ascender', 0.6, 0.5, 0.9],
  ];
  it.each(cases)('stays finite and keeps the order of heights: %s', (_, E, ascender, ratio) => {
    const remap = heightRemap(E, ascender, ratio);
    let previous = -Infinity;
    for (let h = -0.2; h <= 0.8; h += 0.005) {
      const y = remap(h);
      expect(Number.isFinite(y)).toBe(true);
      expect(y).toBeGreaterThan(previous);
      previous = y;
    }
    expect(remap(-0.1)).toBe(-0.1);
    expect(remap(E / 2)).toBeCloseTo((E / 2) * ratio, 12);
  });

  it('keeps an ascender top that the new x-height does not pass', () => {
    expect(heightRemap(0.36, 0.5, 1.2)(0.5)).toBeCloseTo(0.5, 12);
  });
});

describe('the anisotropic offset', () => {
  const square = (s: number): Contour =>
    [
      [0, 0],
      [s, 0],
      [s, s],
      [0, s],
    ].map(([x, y]) => ({ x, y, smooth: false, hin: null, hout: null }));

  it('grows a square by g sideways and v up and down, corners on the miter', () => {
    const grown = offsetContour(square(1), 0.1, 0.05);
    expect(grown.map((n) => [+n.x.toFixed(9), +n.y.toFixed(9)])).toEqual([
      [-0.1, -0.05],
      [1.1, -0.05],
      [1.1, 1.05],
      [-0.1, 1.05],
    ]);
  });

  it('leaves fewer than three points or zero offsets alone', () => {
    expect(offsetContour(square(1).slice(0, 2), 0.1, 0.1)).toEqual(square(1).slice(0, 2));
    expect(offsetContour(square(1), 0, 0)).toEqual(square(1));
  });

  it('pushes a hairpin tip straight out instead of flying off along a long miter', () => {
    const spike: Contour = [
      [0, 0],
      [1, 0.01],
      [0, 0.02],
    ].map(([x, y]) => ({ x, y, smooth: false, hin: null, hout: null }));
    const tip = offsetContour(spike, 0.01, 0.01)[1];
    expect(tip.x).toBeCloseTo(1.02, 3);
    expect(Math.abs(tip.y - 0.01)).toBeLessThan(0.002);
  });

  it('caps the miter at a sharp convex corner at twice the offset', () => {
    const sharp: Contour = [
      [0, 0],
      [1, 0.3],
      [0, 0.6],
    ].map(([x, y]) => ({ x, y, smooth: false, hin: null, hout: null }));
    const corner = offsetContour(sharp, 0.01, 0.01)[1];
    expect(Math.hypot(corner.x - 1, corner.y - 0.3)).toBeLessThanOrEqual(0.02 + 1e-12);
  });
});
