// Offsetting a pen path into filled polygons: joins, caps, miter limits, flat clips and the slant
// shear. The two sides of the path are offset separately and assembled into one ring, whose
// self-overlaps are then removed.

import type { Stroke, StrokeClip, StrokeJoin, StrokeShear, Vec } from '../types';
import { clipPolygon, shearPolygon } from './clip';
import { holeOf, outerBoundary } from './boundary';
import { centroid, cross, distance, dot, lerp, nearestOnSegment, normalize, orient, signedArea, type Polygon } from './geometry';

/** The pen options of a stroke that offsetting uses. */
export type OffsetOptions = Pick<Stroke, 'size' | 'cap' | 'join' | 'miterLimit' | 'clip' | 'shear'>;

/** A pen point after merging: position and half-width. */
interface PenPoint {
  x: number;
  y: number;
  r: number;
}

const DOT_VERTICES = 28;
const ROUND_JOIN_STEPS = 8;
const ROUND_CAP_STEPS = 10;
const DEFAULT_MITER_LIMIT = 4;

function penPoints(points: readonly (Vec & { w?: number })[], size: number): PenPoint[] {
  const merged: { x: number; y: number; w: number }[] = [];
  for (const p of points) {
    // A point without a position (damaged stored data) would poison the whole outline.
    if (!p || !Number.isFinite(p.x) || !Number.isFinite(p.y)) continue;
    const w = typeof p.w === 'number' && Number.isFinite(p.w) ? p.w : size;
    const last = merged[merged.length - 1];
    if (last && distance(last, p) < 1e-6) {
      last.w = Math.max(last.w, w);
      continue;
    }
    merged.push({ x: p.x, y: p.y, w });
  }
  return merged.map((p) => ({ x: p.x, y: p.y, r: Math.max(1e-6, p.w / 2) }));
}

const leftNormal = (d: Vec): Vec => ({ x: -d.y, y: d.x });

function arcPoints(centre: Vec, radius: number, from: number, sweep: number, steps: number): Vec[] {
  const out: Vec[] = [];
  for (let k = 0; k <= steps; k++) {
    const a = from + (sweep * k) / steps;
    out.push({ x: centre.x + Math.cos(a) * radius, y: centre.y + Math.sin(a) * radius });
  }
  return out;
}

/** Normalises an angle difference into (−π, π]. */
function wrapAngle(a: number): number {
  let v = a % (2 * Math.PI);
  if (v <= -Math.PI) v += 2 * Math.PI;
  if (v > Math.PI) v -= 2 * Math.PI;
  return v;
}

/** The offset points of one vertex on side s, where the path turns from direction a to b. */
function joinPoints(P: Vec, H: number, a: Vec, b: Vec, s: number, join: StrokeJoin, miterLimit: number): Vec[] {
  const na = leftNormal(a);
  const nb = leftNormal(b);
  const U = dot(na, nb);
  const K = cross(a, b);
  const D = { x: na.x + nb.x, y: na.y + nb.y };
  const L = Math.hypot(D.x, D.y);
  const outer = (s > 0 && K < 0) || (s < 0 && K > 0);
  const side = (n: Vec, along: Vec = { x: 0, y: 0 }, k = 0): Vec => ({
    x: P.x + s * n.x * H + along.x * k,
    y: P.y + s * n.y * H + along.y * k,
  });

  if (join === 'round' && (L < 1e-6 || U < -0.9)) {
    // A turn this sharp gets a full arc; take the way round whose middle faces away from the turn.
    const from = Math.atan2(s * na.y, s * na.x);
    const to = Math.atan2(s * nb.y, s * nb.x);
    let sweep = wrapAngle(to - from);
    const away = { x: a.x - b.x, y: a.y - b.y };
    const mid = from + sweep / 2;
    if (Math.cos(mid) * away.x + Math.sin(mid) * away.y < 0) sweep = sweep > 0 ? sweep - 2 * Math.PI : sweep + 2 * Math.PI;
    return arcPoints(P, H, from, sweep, ROUND_JOIN_STEPS);
  }
  if (L < 1e-6) return [side(na), side(nb)];

  const bisector = { x: D.x / L, y: D.y / L };
  const M = H / Math.max(0.001, dot(bisector, na));
  if (outer && join === 'round' && U < 0.94) {
    const from = Math.atan2(s * na.y, s * na.x);
    const sweep = wrapAngle(Math.atan2(s * nb.y, s * nb.x) - from);
    const steps = Math.max(2, Math.round(Math.abs(sweep) / (Math.PI / 10)));
    return arcPoints(P, H, from, sweep, steps);
  }
  if (M <= miterLimit * H || (!outer && M <= 12 * H)) {
    return [{ x: P.x + s * bisector.x * M, y: P.y + s * bisector.y * M }];
  }
  if (outer && join === 'miter') {
    // Cut the miter square where it reaches the limit.
    const W = miterLimit * H;
    const Z = Math.sqrt(Math.max(0, M * M - H * H));
    const Z0 = Math.sqrt(Math.max(0, W * W - H * H));
    const reach = Z - Math.max(0, Z - Z0);
    return [side(na, a, reach), side(nb, b, -reach)];
  }
  return [side(na), side(nb)];
}

interface SidePoint extends Vec {
  /** Index of the path vertex this offset point comes from. */
  vertex: number;
}

function offsetSide(pts: PenPoint[], dirs: Vec[], closed: boolean, s: number, join: StrokeJoin, miterLimit: number): SidePoint[] {
  const n = pts.length;
  const out: SidePoint[] = [];
  for (let i = 0; i < n; i++) {
    const P = pts[i];
    if (!closed && (i === 0 || i === n - 1)) {
      const d = i === 0 ? dirs[0] : dirs[dirs.length - 1];
      const nrm = leftNormal(d);
      out.push({ x: P.x + s * nrm.x * P.r, y: P.y + s * nrm.y * P.r, vertex: i });
      continue;
    }
    const a = dirs[(i - 1 + dirs.length) % dirs.length];
    const b = dirs[i % dirs.length];
    for (const q of joinPoints(P, P.r, a, b, s, join, miterLimit)) out.push({ x: q.x, y: q.y, vertex: i });
  }
  return out;
}

/**
 * Keeps a short butt- or square-capped stroke's joins from poking through its caps: offset points
 * of vertices near an end that lie beyond that end's cap line are pulled back onto its corner.
 */
function pullInsideCaps(side: SidePoint[], pts: PenPoint[], dirs: Vec[], s: number): void {
  const n = pts.length;
  const along: number[] = [0];
  for (let i = 1; i < n; i++) along.push(along[i - 1] + distance(pts[i - 1], pts[i]));
  const total = along[n - 1];
  const first = pts[0];
  const last = pts[n - 1];
  const d0 = dirs[0];
  const d1 = dirs[dirs.length - 1];
  const n0 = leftNormal(d0);
  const n1 = leftNormal(d1);
  const startCorner = { x: first.x + s * n0.x * first.r, y: first.y + s * n0.y * first.r };
  const endCorner = { x: last.x + s * n1.x * last.r, y: last.y + s * n1.y * last.r };
  for (const p of side) {
    if (p.vertex === 0 || p.vertex === n - 1) continue;
    if (along[p.vertex] <= 2 * first.r && (p.x - first.x) * d0.x + (p.y - first.y) * d0.y < 0) {
      p.x = startCorner.x;
      p.y = startCorner.y;
    }
    if (total - along[p.vertex] <= 2 * last.r && (p.x - last.x) * d1.x + (p.y - last.y) * d1.y > 0) {
      p.x = endCorner.x;
      p.y = endCorner.y;
    }
  }
}

/** True when `p` lies under the pen of the closed path. */
function inkCovers(pts: PenPoint[], p: Vec): boolean {
  for (let i = 0; i < pts.length; i++) {
    const a = pts[i];
    const b = pts[(i + 1) % pts.length];
    const t = nearestOnSegment(p, a, b);
    if (distance(p, lerp(a, b, t)) < a.r + (b.r - a.r) * t) return true;
  }
  return false;
}

/** The inner points of a half circle of radius r around `centre`, starting at angle `from`. */
function halfCircle(centre: Vec, r: number, from: number): Vec[] {
  return arcPoints(centre, r, from, -Math.PI, ROUND_CAP_STEPS).slice(1, -1);
}

function finishOuter(ring: Polygon, clip: StrokeClip | undefined, shear: StrokeShear | undefined): Polygon | null {
  const outer = shearPolygon(clipPolygon(orient(outerBoundary(ring), true), clip), shear);
  return outer.length >= 3 ? outer : null;
}

/**
 * Offsets a pen path into filled polygons.
 * Takes points in work-area units (each optionally with its own width `w`) and the pen options;
 * returns the outline: one positive polygon for an open path or a dot, an outer positive polygon
 * and possibly one negative hole for a closed path, none for an empty path.
 */
export function offsetPolyline(points: readonly (Vec & { w?: number })[], options: OffsetOptions): Polygon[] {
  const cap = options.cap ?? 'round';
  const join = options.join ?? 'miter';
  const miterLimit = options.miterLimit ?? DEFAULT_MITER_LIMIT;
  const { clip, shear } = options;
  if (!Number.isFinite(options.size)) return [];
  const pts = penPoints(points, options.size);
  if (pts.length === 0) return [];

  if (pts.length === 1) {
    const dot = arcPoints(pts[0], pts[0].r, 0, 2 * Math.PI, DOT_VERTICES).slice(0, DOT_VERTICES);
    return [shearPolygon(orient(dot, true), shear)];
  }

  const closed = pts.length >= 4 && distance(pts[0], pts[pts.length - 1]) <= 1e-6;
  if (closed) pts.pop();
  const n = pts.length;
  const segmentCount = closed ? n : n - 1;
  const dirs: Vec[] = [];
  for (let i = 0; i < segmentCount; i++) {
    const a = pts[i];
    const b = pts[(i + 1) % n];
    dirs.push(normalize({ x: b.x - a.x, y: b.y - a.y }));
  }

  const left = offsetSide(pts, dirs, closed, 1, join, miterLimit);
  const right = offsetSide(pts, dirs, closed, -1, join, miterLimit);

  if (closed) {
    const rings = [left, right].map((side) => side.map((p) => ({ x: p.x, y: p.y }))).filter((r) => r.length >= 3);
    if (rings.length === 0) return [];
    rings.sort((p, q) => Math.abs(signedArea(q)) - Math.abs(signedArea(p)));
    const out: Polygon[] = [];
    const outer = finishOuter(rings[0], clip, shear);
    if (outer) out.push(outer);
    if (rings.length > 1) {
      const centre = centroid(pts);
      const hole = holeOf(rings[1], centre, signedArea(rings[0]));
      // A pen wider than the ring covers the middle; the inner offset may then come out turned
      // but not inverted (a round ring reflects through its centre), so test the ink directly.
      if (hole && !inkCovers(pts, centre)) {
        const cut = shearPolygon(clipPolygon(orient(hole, false), clip), shear);
        if (cut.length >= 3) out.push(cut);
      }
    }
    return out;
  }

  if (cap !== 'round') {
    pullInsideCaps(left, pts, dirs, 1);
    pullInsideCaps(right, pts, dirs, -1);
  }
  const first = pts[0];
  const last = pts[n - 1];
  const d0 = dirs[0];
  const d1 = dirs[dirs.length - 1];
  if (cap === 'square') {
    for (const side of [left, right]) {
      side[0].x -= d0.x * first.r;
      side[0].y -= d0.y * first.r;
      side[side.length - 1].x += d1.x * last.r;
      side[side.length - 1].y += d1.y * last.r;
    }
  }
  const ring: Polygon = left.map((p) => ({ x: p.x, y: p.y }));
  if (cap === 'round') {
    const n1 = leftNormal(d1);
    ring.push(...halfCircle(last, last.r, Math.atan2(n1.y, n1.x)));
  }
  for (let i = right.length - 1; i >= 0; i--) ring.push({ x: right[i].x, y: right[i].y });
  if (cap === 'round') {
    const n0 = leftNormal(d0);
    ring.push(...halfCircle(first, first.r, Math.atan2(-n0.y, -n0.x)));
  }
  const outer = finishOuter(ring, clip, shear);
  return outer ? [outer] : [];
}
