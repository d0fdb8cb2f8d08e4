// A hand stroke (one width, round ends) as font contours; its points were already thinned within
// half a font unit when the stroke was cleaned. The pen is swept with Clipper2's round
// offset, so the font's ink is exactly the canvas's ink: a V drawn in one stroke keeps its vertex
// solid, and a loop keeps its counter.
import { Clipper, EndType, JoinType, type PathD } from 'clipper2-ts';
import type { Vec } from '../types';
import type { FontPoint } from './truetype';

const ARC_TOLERANCE = 0.2;
const PRECISION = 2;

/** A round dot as eight quadratic arcs, clockwise with y up (a TrueType outer). */
export function dotContour(c: Vec, r: number): FontPoint[] {
  const out: FontPoint[] = [];
  for (let k = 0; k < 8; k++) {
    const a = (-k * Math.PI) / 4;
    const on = { x: c.x + r * Math.cos(a), y: c.y + r * Math.sin(a) };
    out.push({ ...on, onCurve: true });
    // The off-curve point is where the tangents at the arc's two ends meet.
    const mid = a - Math.PI / 8;
    const reach = r / Math.cos(Math.PI / 8);
    out.push({ x: c.x + reach * Math.cos(mid), y: c.y + reach * Math.sin(mid), onCurve: false });
  }
  return out;
}

function signedArea(path: readonly Vec[]): number {
  let a = 0;
  for (let i = 0; i < path.length; i++) {
    const p = path[i];
    const q = path[(i + 1) % path.length];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

/**
 * The contours of a round pen of half-width `r` along `points` (font units, y up): outers
 * clockwise, counters anticlockwise, as TrueType wants. Finite points only.
 */
export function handStrokeContours(points: readonly Vec[], r: number): FontPoint[][] {
  const path: PathD = [];
  for (const p of points) {
    if (!Number.isFinite(p.x) || !Number.isFinite(p.y)) continue;
    const last = path[path.length - 1];
    if (!last || Math.hypot(last.x - p.x, last.y - p.y) > 1e-6) path.push({ x: p.x, y: p.y });
  }
  if (path.length === 0 || !(r > 0)) return [];
  if (path.length === 1) return [dotContour(path[0], r)];
  const swept = Clipper.inflatePathsD([path], r, JoinType.Round, EndType.Round, 2, PRECISION, ARC_TOLERANCE);
  // Clipper's outers turn anticlockwise with y up; TrueType's turn clockwise, so every ring flips.
  return swept
    .filter((ring) => ring.length >= 3 && signedArea(ring) !== 0)
    .map((ring) => {
      const flipped = [ring[0], ...ring.slice(1).reverse()];
      return flipped.map((p) => ({ x: p.x, y: p.y, onCurve: true }));
    });
}
