import { describe, expect, it } from 'vitest';
import { applyAvar, normalizeValue, resolveLocation, roundF2Dot14, type VariationAxis } from './axes';
import { ByteReader } from './binary';
import { readPackedDeltas, readPackedPoints, tupleScalar, type TupleVariation } from './gvar';
import { interpolateUntouched } from './iup';

const wght: VariationAxis = { tag: 'wght', min: 100, default: 400, max: 900 };
const opsz: VariationAxis = { tag: 'opsz', min: 9, default: 9, max: 144 };

describe('normalizeValue', () => {
  it.each([
    ['default', wght, 400, 0],
    ['minimum', wght, 100, -1],
    ['maximum', wght, 900, 1],
    ['halfway up', wght, 650, 0.5],
    ['below a default that is the minimum', opsz, 5, 0],
    ['above', opsz, 76.5, 0.5],
  ])('%s', (_id, axis, value, expected) => {
    expect(normalizeValue(value, axis)).toBeCloseTo(expected, 10);
  });
});

describe('applyAvar', () => {
  const map: [number, number][] = [[-1, -1], [0, 0], [0.5, 0.25], [1, 1]];
  it.each([
    ['an exact point', 0.5, 0.25],
    ['between points', 0.75, 0.625],
    ['between negative points', -0.5, -0.5],
    ['outside the points', 1.5, 1.5],
  ])('%s', (_id, v, expected) => {
    expect(applyAvar(v, map)).toBeCloseTo(expected, 10);
  });
});

describe('resolveLocation', () => {
  it('clamps, defaults, reports unknown tags and rounds to 2.14 before and after avar', () => {
    const loc = resolveLocation([wght, opsz], [[[-1, -1], [0, 0], [0.5, 0.3], [1, 1]], []], {
      wght: 2000,
      XXXX: 3,
      opsz: Number.NaN,
    });
    expect(loc.applied).toEqual({ wght: 900, opsz: 9 });
    expect(loc.unknown).toEqual(['XXXX']);
    expect(loc.coords).toEqual([1, 0]);
    const mid = resolveLocation([wght], [[[-1, -1], [0, 0], [0.5, 0.3], [1, 1]]], { wght: 480 });
    expect(mid.coords[0]).toBe(roundF2Dot14(roundF2Dot14(80 / 500) * (0.3 / 0.5)));
  });
});

describe('tupleScalar', () => {
  const tuple = (peak: number[], start: number[] | null = null, end: number[] | null = null): TupleVariation => ({
    peak, start, end, points: null, dx: [], dy: [],
  });
  it.each([
    ['at the peak', tuple([1]), [1], 1],
    ['halfway to the peak', tuple([1]), [0.5], 0.5],
    ['at the default', tuple([1]), [0], 0],
    ['on the other side', tuple([1]), [-0.5], 0],
    ['negative peak', tuple([-1]), [-0.25], 0.25],
    ['two axes multiply', tuple([1, 1]), [0.5, 0.5], 0.25],
    ['a zero peak ignores its axis', tuple([0, 1]), [0.7, 1], 1],
    ['intermediate rising', tuple([0.5], [0.2], [1]), [0.35], 0.5],
    ['intermediate falling', tuple([0.5], [0.2], [1]), [0.75], 0.5],
    ['intermediate outside', tuple([0.5], [0.2], [1]), [0.1], 0],
    ['intermediate at its end', tuple([0.5], [0.2], [1]), [1], 0],
    ['invalid region spanning zero is ignored', tuple([0.5], [-0.5], [1]), [0.1], 1],
    ['invalid region with start above peak is ignored', tuple([0.5], [0.6], [1]), [0.1], 1],
  ])('%s', (_id, t, coords, expected) => {
    expect(tupleScalar(t, coords)).toBeCloseTo(expected, 10);
  });
});

describe('packed point numbers', () => {
  it.each([
    ['all points', [0x00], null, 1],
    ['byte run with running sum', [0x03, 0x02, 0x01, 0x02, 0x04], [1, 3, 7], 5],
    ['word run', [0x02, 0x81, 0x01, 0x00, 0x00, 0x05], [256, 261], 6],
    ['two-byte count', [0x80, 0x02, 0x01, 0x00, 0x01], [0, 1], 5],
  ])('%s', (_id, bytes, points, next) => {
    const r = new ByteReader(Uint8Array.from(bytes));
    expect(readPackedPoints(r, 0, bytes.length)).toEqual([points, next]);
  });

  it('stops at the end of its data instead of running on', () => {
    const r = new ByteReader(Uint8Array.from([0x7f, 0x00, 0x01, 0x00, 0x00]));
    expect(() => readPackedPoints(r, 0, 3)).toThrow('point numbers run past');
  });
});

describe('packed deltas', () => {
  it.each([
    ['bytes', [0x02, 0x05, 0xfb, 0x7f], 3, [5, -5, 127]],
    ['words', [0x41, 0x01, 0x00, 0xff, 0x00], 2, [256, -256]],
    ['zeros', [0x83], 4, [0, 0, 0, 0]],
    ['mixed runs', [0x81, 0x00, 0x09], 3, [0, 0, 9]],
  ])('%s', (_id, bytes, count, deltas) => {
    const r = new ByteReader(Uint8Array.from(bytes));
    expect(readPackedDeltas(r, 0, count, bytes.length)[0]).toEqual(deltas);
  });

  it('refuses deltas that end early', () => {
    const r = new ByteReader(Uint8Array.from([0x05, 0x01]));
    expect(() => readPackedDeltas(r, 0, 6, 2)).toThrow();
  });
});

describe('interpolateUntouched', () => {
  // One contour of five points on x: 0, 100, 200, 300, 400.
  const xs = [0, 100, 200, 300, 400];
  const touched = (idx: number[]) => xs.map((_, i) => idx.includes(i));
  const deltas = (pairs: Record<number, number>) => xs.map((_, i) => pairs[i] ?? 0);

  it.each([
    ['a single touched point moves the whole contour', [2], { 2: 7 }, [7, 7, 7, 7, 7]],
    ['between touched points interpolates', [0, 4], { 0: 0, 4: 40 }, [0, 10, 20, 30, 40]],
    ['nothing touched leaves the contour', [], {}, [0, 0, 0, 0, 0]],
    ['outside the touched range takes the nearer delta', [1, 3], { 1: 10, 3: 30 }, [10, 10, 20, 30, 30]],
  ])('%s', (_id, idx, d, expected) => {
    expect(interpolateUntouched(xs, [4], touched(idx), deltas(d))).toEqual(expected);
  });

  it('gives equal touched coordinates their shared delta, or 0 when the deltas differ', () => {
    const same = [50, 0, 50, 80];
    expect(interpolateUntouched(same, [3], [true, false, true, false], [5, 0, 5, 0])).toEqual([5, 5, 5, 5]);
    expect(interpolateUntouched(same, [3], [true, false, true, false], [5, 0, 9, 0])).toEqual([5, 0, 9, 0]);
  });

  it('treats each contour on its own', () => {
    const out = interpolateUntouched([0, 10, 20, 0, 10], [2, 4], [true, false, false, false, false], [3, 0, 0, 0, 0]);
    expect(out).toEqual([3, 3, 3, 0, 0]);
  });
});
