// Bézier contours of nodes flattened into polygons, and the segment helpers the fitter, the
// quadratic converter and the point editor share.

import type { Contour, ContourNode, Vec } from '../types';
import type { Polygon } from './geometry';

/** The four control points of the segment from node i to the next node (wrapping), or null when it is straight. */
export function segmentCubic(contour: readonly ContourNode[], i: number): [Vec, Vec, Vec, Vec] | null {
  const a = contour[i];
  const b = contour[(i + 1) % contour.length];
  if (!a.hout && !b.hin) return null;
  return [
    { x: a.x, y: a.y },
    a.hout ? { x: a.hout.x, y: a.hout.y } : { x: a.x, y: a.y },
    b.hin ? { x: b.hin.x, y: b.hin.y } : { x: b.x, y: b.y },
    { x: b.x, y: b.y },
  ];
}

export function cubicAt(c: readonly Vec[], t: number): Vec {
  const mt = 1 - t;
  const a = mt * mt * mt;
  const b = 3 * mt * mt * t;
  const d = 3 * mt * t * t;
  const e = t * t * t;
  return { x: a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x, y: a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y };
}

/** First derivative of a cubic. */
export function cubicDerivative(c: readonly Vec[], t: number): Vec {
  const mt = 1 - t;
  const a = 3 * mt * mt;
  const b = 6 * mt * t;
  const d = 3 * t * t;
  return {
    x: a * (c[1].x - c[0].x) + b * (c[2].x - c[1].x) + d * (c[3].x - c[2].x),
    y: a * (c[1].y - c[0].y) + b * (c[2].y - c[1].y) + d * (c[3].y - c[2].y),
  };
}

/** The point of segment i (from node i to the next) at parameter u. */
export function segmentPoint(contour: readonly ContourNode[], i: number, u: number): Vec {
  const cubic = segmentCubic(contour, i);
  if (cubic) return cubicAt(cubic, u);
  const a = contour[i];
  const b = contour[(i + 1) % contour.length];
  return { x: a.x + (b.x - a.x) * u, y: a.y + (b.y - a.y) * u };
}

/**
 * Flattens contours into polygons: every node, and `steps` − 1 samples inside each curved segment.
 * Contours of fewer than two nodes are dropped.
 */
export function flattenContours(contours: readonly Contour[], steps = 14): Polygon[] {
  const out: Polygon[] = [];
  for (const contour of contours) {
    if (!contour || contour.length < 2) continue;
    const polygon: Polygon = [];
    for (let i = 0; i < contour.length; i++) {
      polygon.push({ x: contour[i].x, y: contour[i].y });
      const cubic = segmentCubic(contour, i);
      if (!cubic) continue;
      for (let k = 1; k < steps; k++) polygon.push(cubicAt(cubic, k / steps));
    }
    out.push(polygon);
  }
  return out;
}
