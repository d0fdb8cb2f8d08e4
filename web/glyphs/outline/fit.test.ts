import { describe, expect, it } from 'vitest';
import type { Contour, Vec } from '../types';
import { fitContours } from './fit';
import { cubicAt, flattenContours, segmentCubic } from './flatten';
import { distance, distanceToSegment, signedArea, type Polygon } from './geometry';
import { outlineStroke } from './stroke';
import { randomStroke, ringPath, seededRandom } from './random-shapes';

const TOLERANCE = 0.0015;

/** Dense samples of every segment of a contour. */
function samplesOf(contour: Contour, perSegment = 40): Vec[] {
  const out: Vec[] = [];
  contour.forEach((node, i) => {
    const next = contour[(i + 1) % contour.length];
    const cubic = segmentCubic(contour, i) ?? [node, node, next, next];
    for (let k = 0; k < perSegment; k++) out.push(cubicAt(cubic, k / perSegment));
  });
  return out;
}

function distanceToPolygonEdges(p: Vec, polygon: Polygon): number {
  let best = Infinity;
  for (let i = 0; i < polygon.length; i++) best = Math.min(best, distanceToSegment(p, polygon[i], polygon[(i + 1) % polygon.length]));
  return best;
}

/** How far the contour strays from the polygon, both ways. */
function deviation(contour: Contour, polygon: Polygon): { polygonToCurve: number; curveToPolygon: number } {
  const samples = samplesOf(contour);
  const sampled = samples.concat(contour.map((n) => ({ x: n.x, y: n.y })));
  let polygonToCurve = 0;
  for (const p of polygon) polygonToCurve = Math.max(polygonToCurve, distanceToPolygonEdges(p, sampled));
  let curveToPolygon = 0;
  for (const s of samples) curveToPolygon = Math.max(curveToPolygon, distanceToPolygonEdges(s, polygon));
  return { polygonToCurve, curveToPolygon };
}

const square: Polygon = [
  { x: 0.2, y: 0.2 },
  { x: 0.8, y: 0.2 },
  { x: 0.8, y: 0.8 },
  { x: 0.2, y: 0.8 },
];

describe('fitContours', () => {
  it('keeps the corners of a square and its straight sides', () => {
    const [contour] = fitContours([square]);
    expect(contour).toEqual(square.map((p) => ({ ...p, smooth: false, hin: null, hout: null })));
  });

  it('fits a round ring with a few smooth nodes whose handles line up', () => {
    const circle = ringPath({ x: 0.5, y: 0.5 }, 0.3, 0.3, 56).slice(0, -1);
    const [contour] = fitContours([circle]);
    expect(contour.length).toBeGreaterThanOrEqual(4);
    expect(contour.length).toBeLessThanOrEqual(12);
    for (const node of contour) {
      expect(node.smooth).toBe(true);
      expect(node.hin && node.hout).toBeTruthy();
      const a = { x: node.hin!.x - node.x, y: node.hin!.y - node.y };
      const b = { x: node.hout!.x - node.x, y: node.hout!.y - node.y };
      expect(Math.abs(a.x * b.y - a.y * b.x) / (Math.hypot(a.x, a.y) * Math.hypot(b.x, b.y))).toBeLessThan(1e-9);
    }
    const { polygonToCurve, curveToPolygon } = deviation(contour, circle);
    expect(polygonToCurve).toBeLessThan(TOLERANCE);
    expect(curveToPolygon).toBeLessThan(3 * TOLERANCE);
  });

  it('splits a shape with one corner at the corner and at the point farthest from it', () => {
    // A teardrop: straight sides from a point at the left, tangent to a round bowl on the right.
    const drop: Polygon = [{ x: 0.1, y: 0.5 }];
    const from = (2 * Math.PI) / 3;
    for (let k = 0; k <= 80; k++) {
      const a = from - ((4 * Math.PI) / 3) * (k / 80);
      drop.push({ x: 0.6 + 0.25 * Math.cos(a), y: 0.5 + 0.25 * Math.sin(a) });
    }
    const [contour] = fitContours([drop]);
    const cornerNodes = contour.filter((n) => !n.smooth);
    expect(cornerNodes).toHaveLength(1);
    expect(cornerNodes[0]).toMatchObject({ x: 0.1, y: 0.5 });
    expect(contour.some((n) => n.smooth && Math.abs(n.x - 0.85) < 0.01)).toBe(true);
  });

  it('makes every vertex of a small polygon that turns more than 3° a corner', () => {
    const pentagon: Polygon = [0, 1, 2, 3, 4].map((k) => ({
      x: 0.5 + 0.2 * Math.cos((k * 2 * Math.PI) / 5),
      y: 0.5 + 0.2 * Math.sin((k * 2 * Math.PI) / 5),
    }));
    const [contour] = fitContours([pentagon]);
    expect(contour.map((n) => [n.smooth, n.hin, n.hout])).toEqual(pentagon.map(() => [false, null, null]));
  });

  it('drops polygons of fewer than three points and repeated points', () => {
    const doubled = [...square.flatMap((p) => [p, { x: p.x + 1e-6, y: p.y }]), { ...square[0] }];
    const contours = fitContours([[{ x: 0, y: 0 }, { x: 1, y: 1 }], doubled]);
    expect(contours).toHaveLength(1);
    expect(contours[0]).toHaveLength(4);
  });

  it('keeps each polygon turning the way it turned', () => {
    const circle = ringPath({ x: 0.5, y: 0.5 }, 0.2, 0.3, 40).slice(0, -1);
    const [forward, backward] = fitContours([circle, [...circle].reverse()]);
    expect(signedArea(flattenContours([forward])[0])).toBeGreaterThan(0);
    expect(signedArea(flattenContours([backward])[0])).toBeLessThan(0);
  });

  it('stays within three tolerances of the outlines of many random strokes', () => {
    const random = seededRandom(42);
    const failures: string[] = [];
    for (let n = 0; n < 50; n++) {
      const stroke = randomStroke(random, 2 + Math.floor(random() * 8));
      const polygons = outlineStroke(stroke);
      const contours = fitContours(polygons);
      expect(contours).toHaveLength(polygons.length);
      contours.forEach((contour, i) => {
        const { polygonToCurve, curveToPolygon } = deviation(contour, polygons[i]);
        if (polygonToCurve > 3 * TOLERANCE || curveToPolygon > 3 * TOLERANCE) {
          failures.push(`stroke ${n} polygon ${i}: ${polygonToCurve.toFixed(5)} / ${curveToPolygon.toFixed(5)}`);
        }
        if (Math.sign(signedArea(flattenContours([contour])[0])) !== Math.sign(signedArea(polygons[i]))) {
          failures.push(`stroke ${n} polygon ${i}: direction changed`);
        }
      });
    }
    expect(failures).toEqual([]);
  }, 30_000);

  it('is deterministic and leaves its input alone', () => {
    const circle = ringPath({ x: 0.5, y: 0.5 }, 0.3, 0.2, 50).slice(0, -1);
    const before = JSON.stringify(circle);
    expect(fitContours([circle])).toEqual(fitContours([circle]));
    expect(JSON.stringify(circle)).toBe(before);
    expect(distance(circle[0], { x: 0.8, y: 0.5 })).toBe(0);
  });
});
