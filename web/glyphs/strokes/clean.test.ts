import { describe, expect, it } from 'vitest';
import type { Stroke } from '../types';
import { cleanStroke, cleanStrokesByLetter, HAND_SIMPLIFY_TOLERANCE } from './clean';

describe('cleanStroke', () => {
  it.each([
    ['not an object', 'x', null],
    ['no points and no outline', { points: [], size: 0.05 }, null],
    ['a non-finite size', { points: [{ x: 0.1, y: 0.1 }], size: Infinity }, null],
    ['non-finite points are dropped', { points: [{ x: NaN, y: 0.1 }, { x: 0.2, y: 0.3 }], size: 0.05 }, { points: [{ x: 0.2, y: 0.3 }], size: 0.05 }],
    ['points dragged past the canvas are held at ±2', { points: [{ x: 9, y: -7 }], size: 3 }, { points: [{ x: 2, y: -2 }], size: 1 }],
  ])('%s', (_, input, want) => {
    expect(cleanStroke(input)).toEqual(want);
  });

  it('thins a long hand stroke within half a font unit and keeps its ends', () => {
    const points = Array.from({ length: 16_000 }, (_, i) => ({ x: 0.2 + (0.6 * i) / 15_999, y: 0.5 + 0.1 * Math.sin(i / 2000) }));
    const out = cleanStroke({ points, size: 0.04 })!;
    expect(out.points.length).toBeLessThan(400);
    expect(out.points[0]).toEqual(points[0]);
    expect(out.points[out.points.length - 1]).toEqual(points[points.length - 1]);
    // Every dropped point lies within the tolerance of the thinned line.
    for (const p of points.filter((_, i) => i % 97 === 0)) {
      const d = Math.min(...out.points.slice(1).map((b, i) => {
        const a = out.points[i];
        const t = Math.max(0, Math.min(1, ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / ((b.x - a.x) ** 2 + (b.y - a.y) ** 2)));
        return Math.hypot(p.x - a.x - t * (b.x - a.x), p.y - a.y - t * (b.y - a.y));
      }));
      expect(d).toBeLessThanOrEqual(HAND_SIMPLIFY_TOLERANCE + 1e-12);
    }
  });

  it('leaves engine strokes (per-point widths) unsimplified', () => {
    const stroke: Stroke = { points: [{ x: 0.1, y: 0.1, w: 0.02 }, { x: 0.1, y: 0.2, w: 0.03 }, { x: 0.1, y: 0.3, w: 0.02 }], size: 0.02, cap: 'butt' };
    expect(cleanStroke(stroke)).toEqual(stroke);
  });

  it('a letter keeps its key when nothing usable is left; a non-object store reads as empty', () => {
    expect(cleanStrokesByLetter({ a: [{ points: [], size: 1 }], b: 'junk' })).toEqual({ a: [], b: [] });
    expect(cleanStrokesByLetter([1, 2])).toEqual({});
  });
});
