import { describe, expect, it } from 'vitest';
import type { Stroke } from '../types';
import { inkBounds, keptName, readHand, type HandFindingKind } from './handReading';

// With the x-height dial at 0.7 the x-height line sits at 0.78 − 0.64 × 0.7 = 0.332.
const XH = 0.7;
const YX = 0.78 - 0.64 * XH;
const R = 0.02;
/** A pen line whose ink (pen 0.04) spans exactly from y0 to y1 at its ends. */
const line = (x0: number, y0: number, x1: number, y1: number, size = 2 * R): Stroke => ({
  points: [
    { x: x0, y: y0 + size / 2 },
    { x: x1, y: y1 - size / 2 },
  ],
  size,
});
const stem = (x: number, top: number, bottom: number, size = 2 * R) => line(x, top, x, bottom, size);
const bar = (x0: number, x1: number, y: number, size = 2 * R): Stroke => ({ points: [{ x: x0, y }, { x: x1, y }], size });
/** Leaning `deg` degrees to the right from the foot at x. */
const leaning = (x: number, top: number, bottom: number, deg: number, size = 2 * R) => line(x + Math.tan((deg * Math.PI) / 180) * (bottom - top), top, x, bottom, size);

interface Case {
  name: string;
  letter: string;
  strokes: Stroke[];
  hand?: Record<string, Stroke[]>;
  engine?: Stroke[];
  want: HandFindingKind[];
}

const cases: Case[] = [
  { name: 'an n whose arch overshoots a little says nothing', letter: 'n', strokes: [stem(0.3, YX - 0.015, 0.78), stem(0.5, YX, 0.78)], want: [] },
  { name: 'an n that stops short of the x-height', letter: 'n', strokes: [stem(0.3, YX + 0.04, 0.78)], want: ['short'] },
  { name: 'a flat x over the x-height by more than 0.022', letter: 'x', strokes: [line(0.3, YX - 0.03, 0.5, 0.78)], want: ['tall'] },
  { name: 'a round o may overshoot by 0.03', letter: 'o', strokes: [stem(0.4, YX - 0.03, 0.79)], want: [] },
  { name: 'an o flat on both guides', letter: 'o', strokes: [stem(0.4, YX, 0.78)], want: ['flat-top', 'flat-bottom'] },
  { name: 'an h whose ascender stops at the cap line', letter: 'h', strokes: [stem(0.3, 0.14, 0.78)], want: ['ascender-at-cap'] },
  { name: 'a p whose tail stops half way', letter: 'p', strokes: [stem(0.3, YX - 0.015, 0.85)], want: ['descender-short'] },
  { name: 'a y that runs deep', letter: 'y', strokes: [stem(0.3, YX, 0.96)], want: ['descender-deep'] },
  { name: 'an H floating above the baseline', letter: 'H', strokes: [stem(0.3, 0.14, 0.75)], want: ['floating'] },
  { name: 'an L sinking by 0.03', letter: 'L', strokes: [stem(0.3, 0.14, 0.81)], want: ['sinking'] },
  { name: 'an O may dip 0.03 below the baseline', letter: 'O', strokes: [stem(0.3, 0.13, 0.81)], want: [] },
  { name: 'a V whose point sits on the baseline', letter: 'V', strokes: [line(0.3, 0.14, 0.5, 0.78)], want: ['flat-bottom'] },
  { name: 'J is not held to the baseline', letter: 'J', strokes: [stem(0.5, 0.14, 0.7)], want: [] },
  { name: 'a full stop is not held to the guides', letter: '.', strokes: [{ points: [{ x: 0.5, y: 0.74 }], size: 0.06 }], want: [] },
  { name: 'two stems drawn with two pens', letter: 'H', strokes: [stem(0.3, 0.14, 0.78, 0.03), stem(0.7, 0.14, 0.78, 0.06)], want: ['two-pens'] },
  { name: 'a crossbar as heavy as the stems', letter: 'H', strokes: [stem(0.3, 0.14, 0.78), stem(0.7, 0.14, 0.78), bar(0.3, 0.7, 0.46)], want: ['heavy-horizontals'] },
  { name: 'stems 10° apart', letter: 'H', strokes: [stem(0.3, 0.14, 0.78), leaning(0.6, 0.14, 0.78, 10)], want: ['stems-disagree'] },
  {
    name: 'a letter twice as heavy as the family',
    letter: 'l',
    strokes: [stem(0.5, 0.126, 0.78, 0.08)],
    hand: { l: [stem(0.5, 0.126, 0.78, 0.08)], i: [stem(0.5, YX, 0.78, 0.03)], n: [stem(0.3, YX, 0.78, 0.03), stem(0.5, YX, 0.78, 0.03)] },
    want: ['weight-differs'],
  },
  {
    name: 'a letter leaning 10° in an upright family',
    letter: 'H',
    strokes: [leaning(0.3, 0.14, 0.78, 10), leaning(0.6, 0.14, 0.78, 10)],
    hand: { H: [leaning(0.3, 0.14, 0.78, 10), leaning(0.6, 0.14, 0.78, 10)], I: [stem(0.5, 0.14, 0.78)], L: [stem(0.3, 0.14, 0.78)], T: [stem(0.5, 0.14, 0.78)], E: [stem(0.3, 0.14, 0.78)], F: [stem(0.3, 0.14, 0.78)] },
    want: ['lean-differs'],
  },
  { name: 'twice as wide as the engine draws it', letter: 'H', strokes: [stem(0.2, 0.14, 0.78), stem(0.8, 0.14, 0.78)], engine: [stem(0.35, 0.14, 0.78), stem(0.65, 0.14, 0.78)], want: ['width-differs'] },
];

describe('what your hand did', () => {
  it.each(cases)('$name', ({ letter, strokes, hand, engine, want }) => {
    const found = readHand({ letter, strokes, xHeight: XH, handLetters: hand ?? { [letter]: strokes }, engine: engine ?? [] });
    expect(found.map((f) => f.kind)).toEqual(want);
  });

  it('speaks in percentages of the cap height and of the em, and marks the height it means', () => {
    const [short] = readHand({ letter: 'n', strokes: [stem(0.3, YX + 0.064, 0.78)], xHeight: XH, handLetters: {}, engine: [] });
    expect(short).toMatchObject({
      severity: 'warn',
      title: 'short of the x-height',
      saw: 'the top of your n stops 10% of the cap height below the x-height.',
      fix: 'Extend the strokes up to the x-height, or lift the whole letter. Round and pointed tops may go a touch past it.',
      mark: { label: 'your highest ink', guide: 'x' },
    });
    expect(short.mark!.y).toBeCloseTo(YX + 0.064, 9);

    const [pens] = readHand({ letter: 'H', strokes: [stem(0.3, 0.14, 0.78, 0.03), stem(0.7, 0.14, 0.78, 0.06)], xHeight: XH, handLetters: {}, engine: [] });
    expect(pens.saw).toBe('strokes of your H that run the same way range from 3.0% of the em to 6.0% of the em wide.');
    expect(pens.rule).toBe('nib-contrast');

    const [p] = readHand({ letter: 'p', strokes: [stem(0.3, YX - 0.015, 0.85)], xHeight: XH, handLetters: {}, engine: [] });
    expect(p.saw).toBe('your p reaches 50% of the way to the descender line.');

    const [heavy] = readHand({ letter: 'H', strokes: [stem(0.3, 0.14, 0.78, 0.04), bar(0.3, 0.7, 0.46, 0.05)], xHeight: XH, handLetters: {}, engine: [] });
    expect(heavy.saw).toBe('your crossbars are 25% heavier than your stems (5.0% of the em against 4.0% of the em).');

    const tall = readHand({ letter: 'S', strokes: [stem(0.5, 0.09, 0.79)], xHeight: XH, handLetters: {}, engine: [] })[0];
    expect(tall.fix).toBe('Bring the top down to the cap line, letting the curve pass it only by the coral band.');
    expect(tall.rule).toBe('overshoot');
  });

  it('takes ink bounds from the outline, pen width included; a stroke with no ink has none', () => {
    expect(inkBounds([{ points: [{ x: 0.5, y: 0.5 }], size: 0.1 }])).toEqual({ x0: 0.45, x1: 0.55, y0: 0.45, y1: 0.55 });
    expect(inkBounds([{ points: [{ x: 0.5, y: 0.5 }], size: 0 }])).toBeNull();
    expect(readHand({ letter: 'n', strokes: [], xHeight: XH, handLetters: {}, engine: [] })).toEqual([]);
  });

  it.each([
    ['n:short', 'short'],
    ['dial:weight-cap', 'weight-cap'],
    [':::tall', ':tall'],
  ])('kept key %s is named %s', (key, name) => {
    expect(keptName(key)).toBe(name);
  });
});
