// Finding strokes under the select and erase tools, for pen strokes and for a letter turned into
// points, which has an outline and no pen path.
import { describe, expect, it } from 'vitest';
import { constructLetter, DEFAULT_PARAMS } from '../letters';
import type { Stroke } from '../types';
import { strokeAtClick, strokesInRect, strokesNear } from './SketchCanvas';
import { strokesToPoints } from './PointEditor';

const pen: Stroke = { points: [{ x: 0.2, y: 0.3 }, { x: 0.2, y: 0.7 }], size: 0.04 };
// The engine's o at the default dials, turned into points: its ring spans about 0.3…0.7 across.
const ring = strokesToPoints(constructLetter('o', DEFAULT_PARAMS).strokes);
const strokes = [pen, ring];

describe('finding strokes', () => {
  it('a letter turned into points has no pen path', () => {
    expect(ring.points).toEqual([]);
    expect(ring.size).toBe(0);
  });

  const box = ring.outline!.flat().reduce((b, n) => ({ x0: Math.min(b.x0, n.x), x1: Math.max(b.x1, n.x), y0: Math.min(b.y0, n.y), y1: Math.max(b.y1, n.y) }), { x0: 1, x1: 0, y0: 1, y1: 0 });
  const midY = (box.y0 + box.y1) / 2;
  // A point in the ring's ink on its left side, and one in its counter.
  const inInk = { x: box.x0 + 0.01, y: midY };
  const inCounter = { x: (box.x0 + box.x1) / 2, y: midY };

  it.each([
    ['a band over everything', () => strokesInRect(strokes, { x: 0, y: 0 }, { x: 1, y: 1 }), [0, 1]],
    ['a band over the ring only', () => strokesInRect(strokes, { x: box.x0 - 0.01, y: box.y0 - 0.01 }, { x: box.x1 + 0.01, y: box.y1 + 0.01 }), [1]],
    ['a band beside both', () => strokesInRect(strokes, { x: 0.9, y: 0.1 }, { x: 0.95, y: 0.2 }), []],
    ['a click on the pen stroke', () => strokeAtClick(strokes, { x: 0.21, y: 0.31 }), [0]],
    ['a click in the ring\u2019s ink', () => strokeAtClick(strokes, inInk), [1]],
    ['a click in the middle of the counter', () => strokeAtClick(strokes, { x: inCounter.x, y: inCounter.y }), []],
    ['the eraser over the ring\u2019s ink', () => strokesNear(strokes, inInk, 0.005), [1]],
  ])('%s', (_name, find, want) => {
    expect(find()).toEqual(want);
  });
});
