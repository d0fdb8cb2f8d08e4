import { describe, expect, it } from 'vitest';
import type { Vec } from '../types';
import { unionPolygons } from './union';
import { offsetPolyline } from './offset';
import { outlineStroke } from './stroke';
import { segmentCrossing, signedArea } from './geometry';
import { polygonProblems } from './polygon-checks';
import { randomStroke, ringPath, seededRandom } from './random-shapes';

const rect = (x0: number, y0: number, x1: number, y1: number): Vec[] => [
  { x: x0, y: y0 },
  { x: x1, y: y0 },
  { x: x1, y: y1 },
  { x: x0, y: y1 },
];
function contoursCross(a: Vec[], b: Vec[]): boolean {
  for (let i = 0; i < a.length; i++) {
    for (let j = 0; j < b.length; j++) {
      if (segmentCrossing(a[i], a[(i + 1) % a.length], b[j], b[(j + 1) % b.length])) return true;
    }
  }
  return false;
}
const totalArea = (polys: Vec[][]) => polys.reduce((sum, p) => sum + signedArea(p), 0);

describe('unionPolygons', () => {
  it.each([
    ['overlapping squares', [rect(0.1, 0.1, 0.5, 0.5), rect(0.3, 0.3, 0.7, 0.7)], 1, 0.16 + 0.16 - 0.04],
    ['disjoint squares', [rect(0.1, 0.1, 0.2, 0.2), rect(0.5, 0.5, 0.6, 0.6)], 2, 0.02],
    ['a square inside another', [rect(0.1, 0.1, 0.9, 0.9), rect(0.3, 0.3, 0.5, 0.5)], 1, 0.64],
    ['a stem and a crossbar (an H)', [rect(0.2, 0.1, 0.3, 0.8), rect(0.6, 0.1, 0.7, 0.8), rect(0.25, 0.4, 0.65, 0.5)], 1, 0.07 + 0.07 + 0.03],
    ['nothing', [], 0, 0],
  ] as [string, Vec[][], number, number][])('%s', (_name, input, count, area) => {
    const merged = unionPolygons(input);
    expect(merged).toHaveLength(count);
    expect(totalArea(merged)).toBeCloseTo(area, 9);
    for (const p of merged) expect(signedArea(p)).toBeGreaterThan(0);
  });

  it('keeps the counter of a ring as a negative hole', () => {
    const ring = offsetPolyline(ringPath({ x: 0.5, y: 0.5 }, 0.3, 0.3, 40), { size: 0.1 });
    const merged = unionPolygons(ring);
    expect(merged.map((p) => Math.sign(signedArea(p))).sort()).toEqual([-1, 1]);
    expect(totalArea(merged)).toBeCloseTo(totalArea(ring), 6);
  });

  it('fills a counter that another stroke covers', () => {
    const ring = offsetPolyline(ringPath({ x: 0.5, y: 0.5 }, 0.3, 0.3, 40), { size: 0.1 });
    const blot = offsetPolyline([{ x: 0.5, y: 0.5 }], { size: 0.6 });
    const merged = unionPolygons([...ring, ...blot]);
    expect(merged).toHaveLength(1);
    expect(signedArea(merged[0])).toBeGreaterThan(0);
  });

  it('gives simple, non-overlapping contours for many random letters of strokes', () => {
    const random = seededRandom(3);
    for (let n = 0; n < 60; n++) {
      const polygons = [];
      for (let s = 0; s < 4; s++) polygons.push(...outlineStroke(randomStroke(random, 2 + Math.floor(random() * 6))));
      const merged = unionPolygons(polygons);
      for (const p of merged) expect(polygonProblems(p)).toEqual([]);
      for (let i = 0; i < merged.length; i++) {
        for (let j = i + 1; j < merged.length; j++) expect(contoursCross(merged[i], merged[j])).toBe(false);
      }
    }
  }, 30_000);
});
