// Cubic contours to the quadratic contours of TrueType: each curved segment is cut into the fewest
// equal pieces (up to eight) whose single quadratics stay within the tolerance of the cubic.

import type { Contour, Vec } from '../types';
import { cubicAt, cubicDerivative, flattenContours, segmentCubic } from './flatten';
import { distance, reverseKeepingFirst, signedArea } from './geometry';

export interface QuadPoint {
  x: number;
  y: number;
  onCurve: boolean;
}

export interface QuadContour {
  points: QuadPoint[];
}

/** Maps a work-area point into the target space (font units, say). */
export type PointMap = (p: Vec) => Vec;

const MAX_PIECES = 8;
const ERROR_SAMPLES = 7;

function quadAt(a: Vec, c: Vec, b: Vec, t: number): Vec {
  const mt = 1 - t;
  return { x: mt * mt * a.x + 2 * mt * t * c.x + t * t * b.x, y: mt * mt * a.y + 2 * mt * t * c.y + t * t * b.y };
}

/** The quadratic pieces of a cubic: control points and piece ends, the final end left out. */
function cubicToQuadratics(cubic: Vec[], tolerance: number): QuadPoint[] {
  let best: QuadPoint[] = [];
  for (let n = 1; n <= MAX_PIECES; n++) {
    const points: QuadPoint[] = [];
    let error = 0;
    for (let k = 0; k < n; k++) {
      const t0 = k / n;
      const t1 = (k + 1) / n;
      const span = t1 - t0;
      const start = cubicAt(cubic, t0);
      const end = cubicAt(cubic, t1);
      const d0 = cubicDerivative(cubic, t0);
      const d1 = cubicDerivative(cubic, t1);
      const c1 = { x: start.x + (d0.x * span) / 3, y: start.y + (d0.y * span) / 3 };
      const c2 = { x: end.x - (d1.x * span) / 3, y: end.y - (d1.y * span) / 3 };
      const control = { x: ((c1.x + c2.x) * 3 - (start.x + end.x)) / 4, y: ((c1.y + c2.y) * 3 - (start.y + end.y)) / 4 };
      for (let s = 1; s <= ERROR_SAMPLES; s++) {
        const f = s / (ERROR_SAMPLES + 1);
        error = Math.max(error, distance(quadAt(start, control, end, f), cubicAt(cubic, t0 + span * f)));
      }
      points.push({ x: control.x, y: control.y, onCurve: false });
      if (k < n - 1) points.push({ x: end.x, y: end.y, onCurve: true });
    }
    best = points;
    if (error <= tolerance) break;
  }
  return best;
}

/**
 * Converts editable contours to TrueType quadratic contours in the target space.
 * Takes contours in work-area units, the map into the target space, the tolerance in target units
 * and whether outer contours must turn clockwise there (with y up, as TrueType wants); returns one
 * quadratic contour per contour of three nodes or more (or two nodes with a curve). Straight
 * segments stay straight. Outers (positive area in the work area) and holes come out turning
 * opposite ways.
 */
export function toQuadratic(contours: readonly Contour[], map: PointMap, tolerance: number, outerClockwise: boolean): QuadContour[] {
  const out: QuadContour[] = [];
  for (const contour of contours) {
    if (!contour) continue;
    const curved = contour.some((_, i) => segmentCubic(contour, i) !== null);
    if (contour.length < 3 && !(contour.length === 2 && curved)) continue;
    const points: QuadPoint[] = [];
    for (let i = 0; i < contour.length; i++) {
      const p = map(contour[i]);
      points.push({ x: p.x, y: p.y, onCurve: true });
      const cubic = segmentCubic(contour, i);
      if (cubic) points.push(...cubicToQuadratics(cubic.map(map), tolerance));
    }
    const isOuter = signedArea(flattenContours([contour])[0]) > 0;
    const wantPositive = isOuter !== outerClockwise;
    let area = signedArea(points.filter((p) => p.onCurve));
    // A lens of two nodes has no on-curve area; its control points still tell its direction.
    if (Math.abs(area) < 1e-12) area = signedArea(points);
    const turned = area !== 0 && area > 0 !== wantPositive;
    out.push({ points: turned ? reverseKeepingFirst(points) : points });
  }
  return out;
}
