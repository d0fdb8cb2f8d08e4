// Outlines of a font's glyph as polygons in font units (y up), and the spans of ink a straight scan
// line crosses. Ink is decided by non-zero winding, and each edge owns its lower end only, so a scan
// line through a vertex (fonts put the extreme points of an o exactly on its centre line) counts
// that vertex once where the outline passes through it and not at all where it turns back.
import type { Vec } from '../types';

export type FontPolygon = Vec[];

/** The path commands opentype.js gives a glyph, in font units with y up. */
export type PathCommand =
  | { type: 'M' | 'L'; x: number; y: number }
  | { type: 'Q'; x1: number; y1: number; x: number; y: number }
  | { type: 'C'; x1: number; y1: number; x2: number; y2: number; x: number; y: number }
  | { type: 'Z' };

/** A span of ink along a scan line, from `start` to `end` (start < end). */
export interface Run {
  start: number;
  end: number;
}

export const runWidth = (run: Run | undefined | null): number => (run ? run.end - run.start : 0);
export const runCentre = (run: Run): number => (run.start + run.end) / 2;

/** Flattens path commands, `steps` straight pieces per curve. */
export function commandsToPolygons(commands: readonly PathCommand[], steps = 16): FontPolygon[] {
  const polygons: FontPolygon[] = [];
  let current: FontPolygon = [];
  let at: Vec = { x: 0, y: 0 };
  const finish = () => {
    if (current.length > 2) polygons.push(current);
    current = [];
  };
  for (const c of commands) {
    if (c.type === 'M') {
      finish();
      at = { x: c.x, y: c.y };
      current.push(at);
    } else if (c.type === 'L') {
      at = { x: c.x, y: c.y };
      current.push(at);
    } else if (c.type === 'Q') {
      const p0 = at;
      for (let i = 1; i <= steps; i++) {
        const t = i / steps;
        const u = 1 - t;
        current.push({ x: u * u * p0.x + 2 * u * t * c.x1 + t * t * c.x, y: u * u * p0.y + 2 * u * t * c.y1 + t * t * c.y });
      }
      at = { x: c.x, y: c.y };
    } else if (c.type === 'C') {
      const p0 = at;
      for (let i = 1; i <= steps; i++) {
        const t = i / steps;
        const u = 1 - t;
        const a = u * u * u;
        const b = 3 * u * u * t;
        const d = 3 * u * t * t;
        const e = t * t * t;
        current.push({ x: a * p0.x + b * c.x1 + d * c.x2 + e * c.x, y: a * p0.y + b * c.y1 + d * c.y2 + e * c.y });
      }
      at = { x: c.x, y: c.y };
    } else {
      finish();
    }
  }
  finish();
  return polygons;
}

/**
 * The spans of ink along the horizontal line at height y, left to right. Edges are half-open
 * (they include their lower end), which is what keeps vertices on the line from adding or losing a
 * crossing.
 */
export function horizontalRuns(polygons: readonly FontPolygon[], y: number): Run[] {
  const crossings: { x: number; dir: number }[] = [];
  for (const polygon of polygons) {
    for (let i = 0; i < polygon.length; i++) {
      const a = polygon[i];
      const b = polygon[(i + 1) % polygon.length];
      if (a.y === b.y) continue;
      const up = a.y < b.y;
      const low = up ? a : b;
      const high = up ? b : a;
      if (y < low.y || y >= high.y) continue;
      const t = (y - low.y) / (high.y - low.y);
      crossings.push({ x: low.x + (high.x - low.x) * t, dir: up ? 1 : -1 });
    }
  }
  crossings.sort((p, q) => p.x - q.x);
  const runs: Run[] = [];
  let winding = 0;
  let start = 0;
  for (const c of crossings) {
    const before = winding;
    winding += c.dir;
    if (before === 0 && winding !== 0) start = c.x;
    else if (before !== 0 && winding === 0) {
      const last = runs[runs.length - 1];
      // Two contours that touch make one span of ink.
      if (last && last.end >= start) last.end = c.x;
      else if (c.x > start) runs.push({ start, end: c.x });
    }
  }
  return runs;
}

/** The spans of ink along the vertical line at x, bottom to top. */
export function verticalRuns(polygons: readonly FontPolygon[], x: number): Run[] {
  return horizontalRuns(
    polygons.map((p) => p.map((v) => ({ x: v.y, y: v.x }))),
    x,
  );
}

export function polygonBounds(polygons: readonly FontPolygon[]): { xMin: number; xMax: number; yMin: number; yMax: number } | null {
  let xMin = Infinity;
  let xMax = -Infinity;
  let yMin = Infinity;
  let yMax = -Infinity;
  for (const p of polygons)
    for (const v of p) {
      xMin = Math.min(xMin, v.x);
      xMax = Math.max(xMax, v.x);
      yMin = Math.min(yMin, v.y);
      yMax = Math.max(yMax, v.y);
    }
  return Number.isFinite(xMin) ? { xMin, xMax, yMin, yMax } : null;
}

/** Polygons turned by `degrees` (counter-clockwise, y up) about `centre`. */
export function rotatePolygons(polygons: readonly FontPolygon[], centre: Vec, degrees: number): FontPolygon[] {
  const r = (degrees * Math.PI) / 180;
  const cos = Math.cos(r);
  const sin = Math.sin(r);
  return polygons.map((p) =>
    p.map((v) => {
      const dx = v.x - centre.x;
      const dy = v.y - centre.y;
      return { x: centre.x + dx * cos - dy * sin, y: centre.y + dx * sin + dy * cos };
    }),
  );
}
