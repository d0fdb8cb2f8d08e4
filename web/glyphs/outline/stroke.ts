// Strokes to filled polygons: ready outlines are flattened, pen paths are offset.

import type { Stroke } from '../types';
import { unshearPolygon } from './clip';
import { flattenContours } from './flatten';
import type { Polygon } from './geometry';
import { offsetPolyline } from './offset';

const OUTLINE_STEPS = 14;
const OUTLINED_MITER_LIMIT = 4;

/**
 * The filled polygons of one stroke. With `unsheared` the stroke's slant is left out (or undone,
 * for a ready outline that was sheared when it was made), so that slanted letters can be measured
 * upright.
 */
export function outlineStroke(stroke: Stroke, unsheared = false): Polygon[] {
  if (stroke.outline && stroke.outline.length > 0) {
    const polygons = flattenContours(stroke.outline, OUTLINE_STEPS);
    return unsheared && stroke.shear ? polygons.map((p) => unshearPolygon(p, stroke.shear)) : polygons;
  }
  if (!stroke.points || stroke.points.length === 0 || !(stroke.size > 0)) return [];
  return offsetPolyline(stroke.points, {
    size: stroke.size,
    cap: stroke.cap ?? 'round',
    join: stroke.join ?? 'miter',
    miterLimit: stroke.miterLimit ?? OUTLINED_MITER_LIMIT,
    clip: stroke.clip,
    shear: unsheared ? undefined : stroke.shear,
  });
}

/**
 * True when a stroke needs the general outliner rather than a plain round pen: it has an outline,
 * a join, a clip, a shear, a cap other than round, or a point with its own width.
 */
export function needsGeneralOutliner(stroke: Stroke): boolean {
  return (
    (stroke.outline != null && stroke.outline.length > 0) ||
    stroke.join != null ||
    stroke.clip != null ||
    stroke.shear != null ||
    (stroke.cap != null && stroke.cap !== 'round') ||
    (stroke.points ?? []).some((p) => p.w != null)
  );
}
