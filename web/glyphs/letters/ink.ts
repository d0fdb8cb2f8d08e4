// The ink of a built letter: its strokes outlined and merged into non-overlapping contours, outers
// positive and counters negative in the y-down work area.
import { outlineStroke, unionPolygons, type Polygon } from '../outline';
import type { Stroke } from '../types';

export function letterInk(strokes: readonly Stroke[], unsheared = false): Polygon[] {
  return unionPolygons(strokes.flatMap((s) => outlineStroke(s, unsheared)));
}

/** Horizontal and vertical extent of some polygons, or null when there is no ink. */
export function inkBounds(polygons: readonly Polygon[]): { xMin: number; xMax: number; yMin: number; yMax: number } | null {
  let xMin = Infinity;
  let xMax = -Infinity;
  let yMin = Infinity;
  let yMax = -Infinity;
  for (const poly of polygons) {
    for (const p of poly) {
      xMin = Math.min(xMin, p.x);
      xMax = Math.max(xMax, p.x);
      yMin = Math.min(yMin, p.y);
      yMax = Math.max(yMax, p.y);
    }
  }
  return xMin <= xMax ? { xMin, xMax, yMin, yMax } : null;
}
