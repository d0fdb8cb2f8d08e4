// Boolean union of filled polygons, for callers that want one clean set of contours per letter
// (no overlaps between strokes). The sweep itself is Clipper2's; this module only maps our
// polygons in and out and fixes their orientation.

import { ClipType, Clipper, FillRule } from 'clipper2-ts';
import type { Vec } from '../types';
import { orient, signedArea, type Polygon } from './geometry';

/** Decimal places kept by the union: 1e-7 of the em, far below a font unit. */
const PRECISION = 7;

/**
 * Merges polygons under the non-zero rule (outers positive, holes negative, as the outliner makes
 * them) into non-overlapping contours: outers positive, holes negative. Polygons of fewer than three
 * points are ignored.
 */
export function unionPolygons(polygons: readonly (readonly Vec[])[]): Polygon[] {
  const paths = polygons.filter((p) => p.length >= 3).map((p) => p.map((q) => ({ x: q.x, y: q.y })));
  if (paths.length === 0) return [];
  const merged = Clipper.booleanOpD(ClipType.Union, paths, null, FillRule.NonZero, PRECISION);
  // Clipper2 turns holes against their outers; its outers have a positive shoelace area.
  return merged
    .filter((p) => p.length >= 3 && signedArea(p) !== 0)
    .map((p) => orient(p, signedArea(p) > 0));
}
