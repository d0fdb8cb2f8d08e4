import { describe, expect, it } from 'vitest';
import { fitContours, pointInPolygon, signedArea, toQuadratic, type Polygon } from '../outline';
import { polygonProblems } from '../outline/polygon-checks';
import type { GlyphParams } from '../types';
import { constructLetter, supportedLetters } from './construct';
import { inkBounds, letterInk } from './ink';
import { DEFAULT_PARAMS } from './params';
import { extremeSweep, presetSweep } from './param-sweep';
import { designWarnings } from './warnings';

/** How many other contours enclose this one; a counter sits one level deep. */
function depth(poly: Polygon, all: Polygon[]): number {
  const a = poly[0];
  const b = poly[1];
  const probe = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
  return all.filter((other) => other !== poly && pointInPolygon(probe, other)).length;
}

function inkProblems(letter: string, p: GlyphParams): string[] {
  const ink = letterInk(constructLetter(letter, p).strokes);
  const problems: string[] = [];
  if (ink.length === 0) problems.push('no ink');
  for (const poly of ink) {
    for (const problem of polygonProblems(poly)) problems.push(problem);
    const d = depth(poly, ink);
    const positive = signedArea(poly) > 0;
    // Outers turn one way and counters the other, alternating with nesting.
    if (positive !== (d % 2 === 0)) problems.push(`contour at depth ${d} wound ${positive ? 'as an outer' : 'as a counter'}`);
  }
  const box = inkBounds(ink);
  if (box && (box.yMin < -0.25 || box.yMax > 1.1 || box.xMin < -0.75 || box.xMax > 1.75)) {
    problems.push(`ink out to ${JSON.stringify(box)}`);
  }
  return problems.map((text) => `${letter}: ${text}`);
}

describe('the ink of every letter', () => {
  const letters = supportedLetters();
  const sets = [...presetSweep(), ...extremeSweep()];
  it.each(sets.map((s) => [s.name, s.params] as const))(
    '%s: closed, simple, wound by nesting and in bounds',
    (_name, p) => {
      expect(letters.flatMap((letter) => inkProblems(letter, p))).toEqual([]);
    },
  );
});

describe('letter shapes at the presets', () => {
  const counters = (letter: string, p: GlyphParams) => letterInk(constructLetter(letter, p).strokes).filter((q) => signedArea(q) < 0).length;
  const pieces = (letter: string, p: GlyphParams) => letterInk(constructLetter(letter, p).strokes).filter((q) => signedArea(q) > 0).length;

  const COUNTERS: Record<number, string> = {
    0: 'cfhijklmnrstuvwxyzCEFGHIJKLMNSTUVWXYZ12357',
    1: 'abdegopqADOPQR0469',
    2: 'B8åÅ',
  };
  const PIECES: Record<number, string> = {
    1: 'abcdefghklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-/()çÇ',
    // Accents stand clear of their letters.
    2: 'ij:;!?"=áéíóúýÁÉÍÓÚÝàèìòùÀÈÌÒÙâêîôûÂÊÎÔÛãõñÃÕÑšžŠŽåÅ',
    3: '…ëüöïäÿÄËÏÖÜ',
  };

  // A preset heavy enough to be warned that its counters are closing (display) may close some.
  const open = presetSweep().filter((s) => !designWarnings(s.params).some((w) => w.id === 'counters-close'));
  it('checks every preset but the one warned of closing counters', () => {
    expect(presetSweep().length - open.length).toBe(1);
  });

  it.each(open.map((s) => [s.name, s.params] as const))('%s: counters and separate pieces', (_name, p) => {
    for (const [n, letters] of Object.entries(COUNTERS)) {
      for (const letter of letters) expect(counters(letter, p), `${letter} counters`).toBe(Number(n));
    }
    for (const [n, letters] of Object.entries(PIECES)) {
      for (const letter of letters) expect(pieces(letter, p), `${letter} pieces`).toBe(Number(n));
    }
  });
});

describe('apexes', () => {
  it.each([0.035, 0.1, 0.17, 0.24])('v, w, V and W reach the line 1.2% below the baseline and A 1.8% above the cap line at weight %f', (weight) => {
    for (const terminal of ['flat', 'round', 'serif'] as const) {
      const p = { ...DEFAULT_PARAMS, weight, terminal };
      for (const letter of 'vwVW') {
        const main = constructLetter(letter, p).strokes.filter((s) => s.role !== 'serif');
        expect(inkBounds(letterInk(main))!.yMax, `${letter} ${terminal}`).toBeCloseTo(0.792, 6);
      }
      expect(inkBounds(letterInk(constructLetter('A', p).strokes))!.yMin, `A ${terminal}`).toBeCloseTo(0.122, 6);
    }
  });
});

describe('guides', () => {
  it('stands flat letters on the baseline and rounds just past it', () => {
    const ink = (letter: string) => inkBounds(letterInk(constructLetter(letter, DEFAULT_PARAMS).strokes))!;
    for (const letter of 'HxnzEIL') expect(ink(letter).yMax, letter).toBeCloseTo(0.78, 6);
    for (const letter of 'HIEZT') expect(ink(letter).yMin, letter).toBeCloseTo(0.14, 6);
    for (const letter of 'bdhkl') expect(ink(letter).yMin, letter).toBeCloseTo(0.126, 6);
    for (const letter of 'pq') expect(ink(letter).yMax, letter).toBeCloseTo(0.92, 6);
    for (const letter of 'oesc') expect(ink(letter).yMax, letter).toBeGreaterThan(0.78 + 0.005);
  });
});

describe('as TrueType contours', () => {
  // Font units, y up from the baseline: TrueType wants outer contours clockwise, counters the other way.
  const toFont = (p: { x: number; y: number }) => ({ x: p.x * 1000, y: (0.78 - p.y) * 1000 });

  it.each(presetSweep().map((s) => [s.name, s.params] as const))('%s: outers run clockwise and counters counter-clockwise', (_name, p) => {
    const problems: string[] = [];
    for (const letter of supportedLetters()) {
      const quads = toQuadratic(fitContours(letterInk(constructLetter(letter, p).strokes)), toFont, 1, true);
      const rings = quads.map((q) => q.points.filter((pt) => pt.onCurve));
      rings.forEach((ring, i) => {
        const probe = { x: (ring[0].x + ring[1].x) / 2, y: (ring[0].y + ring[1].y) / 2 };
        const d = rings.filter((other, j) => j !== i && pointInPolygon(probe, other)).length;
        const clockwise = signedArea(ring) < 0;
        if (clockwise !== (d % 2 === 0)) problems.push(`${letter}: contour ${i} at depth ${d}`);
      });
    }
    expect(problems).toEqual([]);
  });
});
