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

/** Where flattened points go: each contour is begun, given its points, then ended. */
interface PointSink {
  point(x: number, y: number): void;
  end(): void;
}

/** Flattens path commands into `sink`, `steps` straight pieces per curve. */
function flatten(commands: readonly PathCommand[], steps: number, sink: PointSink): void {
  let atX = 0;
  let atY = 0;
  for (const c of commands) {
    if (c.type === 'M') {
      sink.end();
      atX = c.x;
      atY = c.y;
      sink.point(atX, atY);
    } else if (c.type === 'L') {
      atX = c.x;
      atY = c.y;
      sink.point(atX, atY);
    } else if (c.type === 'Q') {
      for (let i = 1; i <= steps; i++) {
        const t = i / steps;
        const u = 1 - t;
        sink.point(u * u * atX + 2 * u * t * c.x1 + t * t * c.x, u * u * atY + 2 * u * t * c.y1 + t * t * c.y);
      }
      atX = c.x;
      atY = c.y;
    } else if (c.type === 'C') {
      for (let i = 1; i <= steps; i++) {
        const t = i / steps;
        const u = 1 - t;
        const a = u * u * u;
        const b = 3 * u * u * t;
        const d = 3 * u * t * t;
        const e = t * t * t;
        sink.point(a * atX + b * c.x1 + d * c.x2 + e * c.x, a * atY + b * c.y1 + d * c.y2 + e * c.y);
      }
      atX = c.x;
      atY = c.y;
    } else {
      sink.end();
    }
  }
  sink.end();
}

/** Flattens path commands, `steps` straight pieces per curve; contours of fewer than three points are dropped. */
export function commandsToPolygons(commands: readonly PathCommand[], steps = 16): FontPolygon[] {
  const polygons: FontPolygon[] = [];
  let current: FontPolygon = [];
  flatten(commands, steps, {
    point: (x, y) => current.push({ x, y }),
    end: () => {
      if (current.length > 2) polygons.push(current);
      current = [];
    },
  });
  return polygons;
}

/**
 * The bounds of the polygons commandsToPolygons would make, without making them: for a letter
 * whose height is all that is wanted.
 */
export function commandsBounds(commands: readonly PathCommand[], steps = 16): ReturnType<typeof polygonBounds> {
  let xMin = Infinity;
  let xMax = -Infinity;
  let yMin = Infinity;
  let yMax = -Infinity;
  // The open contour's own bounds, counted only if it keeps three points or more.
  let count = 0;
  let cxMin = Infinity;
  let cxMax = -Infinity;
  let cyMin = Infinity;
  let cyMax = -Infinity;
  flatten(commands, steps, {
    point: (x, y) => {
      count++;
      cxMin = Math.min(cxMin, x);
      cxMax = Math.max(cxMax, x);
      cyMin = Math.min(cyMin, y);
      cyMax = Math.max(cyMax, y);
    },
    end: () => {
      if (count > 2) {
        xMin = Math.min(xMin, cxMin);
        xMax = Math.max(xMax, cxMax);
        yMin = Math.min(yMin, cyMin);
        yMax = Math.max(yMax, cyMax);
      }
      count = 0;
      cxMin = cyMin = Infinity;
      cxMax = cyMax = -Infinity;
    },
  });
  return Number.isFinite(xMin) ? { xMin, xMax, yMin, yMax } : null;
}

/**
 * Polygons laid out for one scan: `along` is the coordinate runs are measured in, `across` the one
 * the scan line is placed at, and each polygon ends at `ends[k]`. Reused from scan to scan, so a
 * scan allocates nothing but its runs.
 */
const layout = { along: new Float64Array(1024), across: new Float64Array(1024), ends: new Int32Array(64), polygons: 0, points: 0 };

function startLayout(polygons: readonly FontPolygon[]): void {
  let points = 0;
  for (const p of polygons) points += p.length;
  if (points > layout.along.length) {
    layout.along = new Float64Array(Math.max(points, 2 * layout.along.length));
    layout.across = new Float64Array(layout.along.length);
  }
  if (polygons.length > layout.ends.length) layout.ends = new Int32Array(Math.max(polygons.length, 2 * layout.ends.length));
  layout.polygons = 0;
  layout.points = 0;
}

const endPolygon = () => {
  layout.ends[layout.polygons++] = layout.points;
};

const crossings = { at: new Float64Array(64), dir: new Int8Array(64), count: 0 };

function addCrossing(at: number, dir: number): void {
  if (crossings.count === crossings.at.length) {
    const at2 = new Float64Array(2 * crossings.count);
    const dir2 = new Int8Array(2 * crossings.count);
    at2.set(crossings.at);
    dir2.set(crossings.dir);
    crossings.at = at2;
    crossings.dir = dir2;
  }
  // Kept in order as they come (a stable insertion), so equal positions stay in polygon order.
  let i = crossings.count++;
  while (i > 0 && crossings.at[i - 1] > at) {
    crossings.at[i] = crossings.at[i - 1];
    crossings.dir[i] = crossings.dir[i - 1];
    i--;
  }
  crossings.at[i] = at;
  crossings.dir[i] = dir;
}

/** The runs where the laid-out polygons cross the line `across` = line, in increasing `along`. */
function scanLayout(line: number): Run[] {
  const { along, across, ends } = layout;
  crossings.count = 0;
  let first = 0;
  for (let k = 0; k < layout.polygons; k++) {
    const end = ends[k];
    for (let i = first; i < end; i++) {
      const j = i + 1 < end ? i + 1 : first;
      const ay = across[i];
      const by = across[j];
      if (ay === by) continue;
      const up = ay < by;
      const lowY = up ? ay : by;
      const highY = up ? by : ay;
      if (line < lowY || line >= highY) continue;
      const lowX = up ? along[i] : along[j];
      const highX = up ? along[j] : along[i];
      const t = (line - lowY) / (highY - lowY);
      addCrossing(lowX + (highX - lowX) * t, up ? 1 : -1);
    }
    first = end;
  }
  const runs: Run[] = [];
  let winding = 0;
  let start = 0;
  for (let c = 0; c < crossings.count; c++) {
    const x = crossings.at[c];
    const before = winding;
    winding += crossings.dir[c];
    if (before === 0 && winding !== 0) start = x;
    else if (before !== 0 && winding === 0) {
      const last = runs[runs.length - 1];
      // Two contours that touch make one span of ink.
      if (last && last.end >= start) last.end = x;
      else if (x > start) runs.push({ start, end: x });
    }
  }
  return runs;
}

/** Lays the polygons out for a scan across horizontal lines, or vertical ones. */
function layOut(polygons: readonly FontPolygon[], vertical: boolean): void {
  startLayout(polygons);
  for (const polygon of polygons) {
    for (const v of polygon) {
      layout.along[layout.points] = vertical ? v.y : v.x;
      layout.across[layout.points++] = vertical ? v.x : v.y;
    }
    endPolygon();
  }
}

/**
 * The spans of ink along the horizontal line at height y, left to right. Edges are half-open
 * (they include their lower end), which is what keeps vertices on the line from adding or losing a
 * crossing.
 */
export function horizontalRuns(polygons: readonly FontPolygon[], y: number): Run[] {
  layOut(polygons, false);
  return scanLayout(y);
}

/** The spans of ink along the vertical line at x, bottom to top. */
export function verticalRuns(polygons: readonly FontPolygon[], x: number): Run[] {
  layOut(polygons, true);
  return scanLayout(x);
}

/**
 * The spans of ink along the vertical line at x through the polygons turned by `degrees` about
 * `centre` (counter-clockwise, y up), bottom to top.
 */
export function rotatedVerticalRuns(polygons: readonly FontPolygon[], centre: Vec, degrees: number, x: number): Run[] {
  const r = (degrees * Math.PI) / 180;
  const cos = Math.cos(r);
  const sin = Math.sin(r);
  startLayout(polygons);
  for (const polygon of polygons) {
    for (const v of polygon) {
      const dx = v.x - centre.x;
      const dy = v.y - centre.y;
      layout.along[layout.points] = centre.y + dx * sin + dy * cos;
      layout.across[layout.points++] = centre.x + dx * cos - dy * sin;
    }
    endPolygon();
  }
  return scanLayout(x);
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
