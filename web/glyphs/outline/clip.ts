// Flat cuts and slant: half-plane clipping of an outline and the horizontal shear of a slanted
// letter.

import type { StrokeClip, StrokeShear, Vec } from '../types';
import type { Polygon } from './geometry';

type Side = 'top' | 'bottom' | 'left' | 'right';

/** Which points a side keeps: y ≥ top, y ≤ bottom, x ≥ left, x ≤ right. */
function keeps(side: Side, limit: number, p: Vec): boolean {
  switch (side) {
    case 'top':
      return p.y >= limit;
    case 'bottom':
      return p.y <= limit;
    case 'left':
      return p.x >= limit;
    case 'right':
      return p.x <= limit;
  }
}

/** Where edge a→b meets the side's line (a and b lie on opposite sides of it). */
function meet(side: Side, limit: number, a: Vec, b: Vec): Vec {
  if (side === 'top' || side === 'bottom') {
    const t = (limit - a.y) / (b.y - a.y);
    return { x: a.x + (b.x - a.x) * t, y: limit };
  }
  const t = (limit - a.x) / (b.x - a.x);
  return { x: limit, y: a.y + (b.y - a.y) * t };
}

function clipHalfPlane(polygon: Polygon, side: Side, limit: number): Polygon {
  const out: Polygon = [];
  for (let i = 0; i < polygon.length; i++) {
    const a = polygon[i];
    const b = polygon[(i + 1) % polygon.length];
    const aIn = keeps(side, limit, a);
    const bIn = keeps(side, limit, b);
    if (aIn) out.push({ x: a.x, y: a.y });
    if (aIn !== bIn) out.push(meet(side, limit, a, b));
  }
  return out;
}

const SIDE_ORDER: Side[] = ['top', 'bottom', 'left', 'right'];

/**
 * Cuts a polygon by each present side of `clip` in the order top, bottom, left, right, inserting
 * the crossing points. Sides that are absent or not finite numbers cut nothing.
 */
export function clipPolygon(polygon: readonly Vec[], clip: StrokeClip | undefined | null): Polygon {
  let out: Polygon = polygon.map((p) => ({ x: p.x, y: p.y }));
  if (!clip) return out;
  for (const side of SIDE_ORDER) {
    const limit = clip[side];
    if (typeof limit !== 'number' || !Number.isFinite(limit)) continue;
    out = clipHalfPlane(out, side, limit);
    if (out.length === 0) break;
  }
  return out;
}

/** x' = x + (y0 − y) × k; a shear with |k| < 1e-9 (or none) leaves the points where they are. */
export function shearPolygon(polygon: readonly Vec[], shear: StrokeShear | undefined | null): Polygon {
  if (!shear || !Number.isFinite(shear.k) || Math.abs(shear.k) < 1e-9) return polygon.map((p) => ({ x: p.x, y: p.y }));
  return polygon.map((p) => ({ x: p.x + (shear.y0 - p.y) * shear.k, y: p.y }));
}

/** Undoes `shearPolygon`. */
export function unshearPolygon(polygon: readonly Vec[], shear: StrokeShear | undefined | null): Polygon {
  if (!shear || !Number.isFinite(shear.k) || Math.abs(shear.k) < 1e-9) return polygon.map((p) => ({ x: p.x, y: p.y }));
  return polygon.map((p) => ({ x: p.x - (shear.y0 - p.y) * shear.k, y: p.y }));
}
