// Small vector and polygon helpers shared by the outliner, the fitter and the spacing fit.
// Coordinates are work-area units with y downward, so a positive signed area turns clockwise on
// screen.

import type { Vec } from '../types';

/** A closed polygon; the last point joins the first implicitly. */
export type Polygon = Vec[];

export const add = (a: Vec, b: Vec): Vec => ({ x: a.x + b.x, y: a.y + b.y });
export const sub = (a: Vec, b: Vec): Vec => ({ x: a.x - b.x, y: a.y - b.y });
export const scale = (a: Vec, k: number): Vec => ({ x: a.x * k, y: a.y * k });
export const dot = (a: Vec, b: Vec): number => a.x * b.x + a.y * b.y;
export const cross = (a: Vec, b: Vec): number => a.x * b.y - a.y * b.x;
export const length = (a: Vec): number => Math.hypot(a.x, a.y);
export const distance = (a: Vec, b: Vec): number => Math.hypot(a.x - b.x, a.y - b.y);
export const lerp = (a: Vec, b: Vec, t: number): Vec => ({ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t });

/** The unit vector along `a`, or `fallback` when `a` has no length. */
export function normalize(a: Vec, fallback: Vec = { x: 1, y: 0 }): Vec {
  const len = length(a);
  return len > 0 ? { x: a.x / len, y: a.y / len } : { ...fallback };
}

/** Shoelace signed area: half the sum of x_i·y_{i+1} − x_{i+1}·y_i. */
export function signedArea(polygon: readonly Vec[]): number {
  let sum = 0;
  for (let i = 0; i < polygon.length; i++) {
    const a = polygon[i];
    const b = polygon[(i + 1) % polygon.length];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2;
}

/** The polygon turned so that its signed area is positive (or negative); a new list either way. */
export function orient(polygon: readonly Vec[], positive: boolean): Polygon {
  const area = signedArea(polygon);
  const copy = polygon.map((p) => ({ x: p.x, y: p.y }));
  if (area === 0 || area > 0 === positive) return copy;
  return copy.reverse();
}

/** Reverses a closed point list while keeping its first point first. */
export function reverseKeepingFirst<T>(points: readonly T[]): T[] {
  if (points.length < 2) return [...points];
  return [points[0], ...points.slice(1).reverse()];
}

/** Area-weighted centroid, or the mean of the points when the polygon has (almost) no area. */
export function centroid(polygon: readonly Vec[]): Vec {
  const area = signedArea(polygon);
  if (Math.abs(area) < 1e-12) {
    let x = 0;
    let y = 0;
    for (const p of polygon) {
      x += p.x;
      y += p.y;
    }
    const n = Math.max(1, polygon.length);
    return { x: x / n, y: y / n };
  }
  let cx = 0;
  let cy = 0;
  for (let i = 0; i < polygon.length; i++) {
    const a = polygon[i];
    const b = polygon[(i + 1) % polygon.length];
    const f = a.x * b.y - b.x * a.y;
    cx += (a.x + b.x) * f;
    cy += (a.y + b.y) * f;
  }
  return { x: cx / (6 * area), y: cy / (6 * area) };
}

/** Even-odd ray test. */
export function pointInPolygon(point: Vec, polygon: readonly Vec[]): boolean {
  let inside = false;
  for (let i = 0, j = polygon.length - 1; i < polygon.length; j = i++) {
    const a = polygon[i];
    const b = polygon[j];
    if (a.y > point.y !== b.y > point.y) {
      const x = a.x + ((point.y - a.y) * (b.x - a.x)) / (b.y - a.y);
      if (point.x < x) inside = !inside;
    }
  }
  return inside;
}

/** Where two segments cross properly: parameters strictly inside (eps, 1 − eps) on both. */
export interface SegmentCrossing {
  t: number;
  u: number;
  point: Vec;
}

export function segmentCrossing(a: Vec, b: Vec, c: Vec, d: Vec, eps = 1e-9): SegmentCrossing | null {
  const r = sub(b, a);
  const s = sub(d, c);
  const denom = cross(r, s);
  if (Math.abs(denom) < 1e-14) return null;
  const ac = sub(c, a);
  const t = cross(ac, s) / denom;
  const u = cross(ac, r) / denom;
  if (t <= eps || t >= 1 - eps || u <= eps || u >= 1 - eps) return null;
  return { t, u, point: { x: a.x + r.x * t, y: a.y + r.y * t } };
}

/** The parameter (0…1) of the point of segment a→b nearest to p. */
export function nearestOnSegment(p: Vec, a: Vec, b: Vec): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const len2 = dx * dx + dy * dy;
  return len2 > 0 ? Math.min(1, Math.max(0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2)) : 0;
}

/** Distance from p to the segment a→b. */
export function distanceToSegment(p: Vec, a: Vec, b: Vec): number {
  return distance(p, lerp(a, b, nearestOnSegment(p, a, b)));
}
