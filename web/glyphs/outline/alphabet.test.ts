// The kernel over every letter the studio can build: each preset, and each dial alone and all dials
// together at their extremes, for every terminal.
import { describe, expect, it } from 'vitest';
import type { GlyphParams, Stroke, Vec } from '../types';
import { constructLetter, supportedLetters } from '../letters/construct';
import { extremeSweep, presetSweep } from '../letters/param-sweep';
import { outlineStroke } from './stroke';
import { fitContours } from './fit';
import { flattenContours, cubicAt, segmentCubic } from './flatten';
import { toQuadratic, type QuadPoint } from './quadratic';
import { unionPolygons } from './union';
import { distanceToSegment, signedArea, type Polygon } from './geometry';
import { polygonProblems } from './polygon-checks';
import { fitDesign } from '../spacing/fit-design';

const LETTERS = supportedLetters();
const toFont = (p: Vec): Vec => ({ x: p.x * 1000, y: (0.78 - p.y) * 1000 });

function letterStrokes(params: GlyphParams): [string, Stroke[]][] {
  return LETTERS.map((letter) => [letter, constructLetter(letter, params).strokes]);
}

/** Problems of one stroke's outline: shape faults and winding (outers positive, holes negative). */
function strokeProblems(stroke: Stroke): string[] {
  return outlineStroke(stroke).flatMap((polygon, i) => {
    const problems = polygonProblems(polygon);
    const wantPositive = stroke.outline ? true : i === 0;
    if (signedArea(polygon) > 0 !== wantPositive) problems.push('turns the wrong way');
    return problems.map((p) => `polygon ${i}: ${p}`);
  });
}

/** Points along a TrueType contour (implied on-curve points between two off-curve ones included). */
function flattenQuadratic(points: QuadPoint[]): Vec[] {
  const out: Vec[] = [];
  const n = points.length;
  const start = points.findIndex((p) => p.onCurve);
  for (let k = 0; k < n; k++) {
    const p = points[(start + k) % n];
    const prev = points[(start + k - 1 + n) % n];
    const next = points[(start + k + 1) % n];
    if (p.onCurve) {
      out.push(p);
      continue;
    }
    const from = prev.onCurve ? prev : { x: (prev.x + p.x) / 2, y: (prev.y + p.y) / 2 };
    const to = next.onCurve ? next : { x: (next.x + p.x) / 2, y: (next.y + p.y) / 2 };
    if (!prev.onCurve) out.push(from);
    for (let j = 1; j < 8; j++) {
      const t = j / 8;
      const mt = 1 - t;
      out.push({ x: mt * mt * from.x + 2 * mt * t * p.x + t * t * to.x, y: mt * mt * from.y + 2 * mt * t * p.y + t * t * to.y });
    }
  }
  return out;
}

describe('outlines of every letter', () => {
  it('are finite, simple and correctly wound at every preset and dial extreme', () => {
    const failures: string[] = [];
    for (const { name, params } of [...presetSweep(), ...extremeSweep()]) {
      for (const [letter, strokes] of letterStrokes(params)) {
        strokes.forEach((stroke, s) => {
          for (const problem of strokeProblems(stroke)) failures.push(`${name} ${letter} stroke ${s} ${problem}`);
        });
      }
    }
    expect(failures.slice(0, 10)).toEqual([]);
  }, 300_000);

  it('merge into non-crossing contours and convert to quadratics turning the TrueType way', () => {
    const failures: string[] = [];
    for (const { name, params } of presetSweep()) {
      for (const [letter, strokes] of letterStrokes(params)) {
        const polygons = strokes.flatMap((s) => outlineStroke(s));
        if (polygons.length === 0) continue;
        const merged = unionPolygons(polygons);
        if (merged.length === 0) failures.push(`${name} ${letter}: the union is empty`);
        for (const p of merged) for (const problem of polygonProblems(p)) failures.push(`${name} ${letter} union: ${problem}`);
        const quads = toQuadratic(fitContours(merged), toFont, 1, true);
        quads.forEach((q, i) => {
          const area = signedArea(flattenQuadratic(q.points));
          const outer = signedArea(merged[i]) > 0;
          if (q.points.some((p) => !Number.isFinite(p.x) || !Number.isFinite(p.y))) failures.push(`${name} ${letter} quad ${i}: not finite`);
          if (outer ? area >= 0 : area <= 0) failures.push(`${name} ${letter} quad ${i}: ${outer ? 'outer' : 'hole'} turns the wrong way`);
        });
      }
    }
    expect(failures.slice(0, 10)).toEqual([]);
  }, 300_000);
});

describe('counters', () => {
  const COUNTERS: [string, number][] = [...'oO0bdpqDPRAg69'].map((l): [string, number] => [l, 1]).concat([['8', 2], ['B', 2]]);
  it.each(presetSweep().map((p) => [p.name, p.params] as const))('survive outlining and merging at %s', (_name, params) => {
    for (const [letter, count] of COUNTERS) {
      const merged = unionPolygons(constructLetter(letter, params).strokes.flatMap((s) => outlineStroke(s)));
      expect([letter, merged.filter((p) => signedArea(p) < 0).length]).toEqual([letter, count]);
    }
  });
});

function strayFrom(polygon: Polygon, samples: Vec[]): number {
  let worst = 0;
  for (const p of polygon) {
    let best = Infinity;
    for (let i = 0; i + 1 < samples.length; i++) best = Math.min(best, distanceToSegment(p, samples[i], samples[i + 1]));
    worst = Math.max(worst, best);
  }
  return worst;
}

describe('fitted curves of round letters', () => {
  it('stay within three tolerances of the outline they fit', () => {
    const failures: string[] = [];
    for (const { name, params } of presetSweep()) {
      for (const letter of 'aeogsCGOQS8&') {
        if (!LETTERS.includes(letter)) continue;
        for (const polygon of constructLetter(letter, params).strokes.flatMap((s) => outlineStroke(s))) {
          const [contour] = fitContours([polygon]);
          const samples: Vec[] = [];
          contour.forEach((node, i) => {
            const next = contour[(i + 1) % contour.length];
            const cubic = segmentCubic(contour, i) ?? [node, node, next, next];
            for (let k = 0; k <= 30; k++) samples.push(cubicAt(cubic, k / 30));
          });
          const stray = strayFrom(polygon, samples);
          if (stray > 3 * 0.0015) failures.push(`${name} ${letter}: ${stray.toFixed(5)}`);
          if (Math.sign(signedArea(flattenContours([contour])[0])) !== Math.sign(signedArea(polygon))) failures.push(`${name} ${letter}: direction`);
        }
      }
    }
    expect(failures).toEqual([]);
  }, 300_000);
});

describe('spacing the whole alphabet', () => {
  const designs = presetSweep().map(({ name, params }) => ({
    name,
    params,
    result: fitDesign(Object.fromEntries(letterStrokes(params)), params, {}),
  }));

  it('gives finite bearings and pairs within their limits at every preset', () => {
    for (const { result } of designs) {
      for (const fit of Object.values(result.fits)) for (const v of Object.values(fit)) expect(Number.isFinite(v)).toBe(true);
      for (const value of Object.values(result.kern)) {
        expect(value).toBeGreaterThanOrEqual(-0.08);
        expect(value).toBeLessThanOrEqual(0.03);
      }
    }
  });

  it.each([...'HIOTVWXovwxl0AUMNY'])('gives %s symmetric bearings when the pen is upright and monoline', (letter) => {
    const { result } = designs.find((d) => d.name === 'geometric-sans')!;
    expect(result.fits[letter].lsb).toBeCloseTo(result.fits[letter].rsb, 9);
  });

  // (Round-capped stems narrow at the baseline, inside the zone, so the rounded l sits a hair closer.)
  it.each(['humanist-sans', 'geometric-sans', 'grotesque', 'display', 'italic'])('gives the l of %s the full fit', (name) => {
    const { result } = designs.find((d) => d.name === name)!;
    expect(result.fits.l.lsb).toBeCloseTo(0.06, 12);
    expect(result.fits.l.rsb).toBeCloseTo(0.06, 12);
    expect(result.fits.o.lsb).toBeLessThan(0.06);
    expect(result.kern.AV).toBeLessThan(0);
  });

  it('is the same on a second run', () => {
    const { params, result } = designs[0];
    expect(fitDesign(Object.fromEntries(letterStrokes(params)), params, {})).toEqual(result);
  });
});
