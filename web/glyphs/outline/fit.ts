// Fitting smooth cubic Bézier contours to polygons, so that outlined letters can be edited node by
// node. Corners stay corners; smooth runs between them become as few cubics as the tolerance
// allows (least-squares fits with fixed end tangents, split at the worst point when needed).

import type { Contour, ContourNode, Vec } from '../types';
import { cubicAt, cubicDerivative } from './flatten';
import { add, distance, dot, normalize, scale, sub, type Polygon } from './geometry';

type Cubic = [Vec, Vec, Vec, Vec];

const CORNER_ANGLE = 38;
const GENTLE_ANGLE = 3;
const LONG_EDGE = 0.06;
const RESAMPLE_STEP = 0.01;
const CHECK_SAMPLES = 61;
const MAX_DEPTH = 12;
const NEWTON_ROUNDS = 6;

const corner = (p: Vec): ContourNode => ({ x: p.x, y: p.y, smooth: false, hin: null, hout: null });

function cleanPoints(polygon: readonly Vec[]): Vec[] {
  const out: Vec[] = [];
  for (const p of polygon) {
    if (!Number.isFinite(p.x) || !Number.isFinite(p.y)) continue;
    if (out.length && distance(out[out.length - 1], p) < 1e-5) continue;
    out.push({ x: p.x, y: p.y });
  }
  while (out.length > 1 && distance(out[out.length - 1], out[0]) < 1e-5) out.pop();
  return out;
}

/** Angle in degrees between the incoming and outgoing directions at each vertex. */
function turningAngles(pts: Vec[]): number[] {
  const n = pts.length;
  return pts.map((p, i) => {
    const a = normalize(sub(p, pts[(i - 1 + n) % n]));
    const b = normalize(sub(pts[(i + 1) % n], p));
    return (Math.acos(Math.max(-1, Math.min(1, dot(a, b)))) * 180) / Math.PI;
  });
}

function findCorners(pts: Vec[]): number[] {
  const n = pts.length;
  const angles = turningAngles(pts);
  const corners: number[] = [];
  for (let i = 0; i < n; i++) {
    const angle = angles[i];
    if (n < 12) {
      if (angle > GENTLE_ANGLE) corners.push(i);
      continue;
    }
    const longEdges = distance(pts[(i - 1 + n) % n], pts[i]) > LONG_EDGE && distance(pts[i], pts[(i + 1) % n]) > LONG_EDGE;
    if (angle > CORNER_ANGLE || (angle > GENTLE_ANGLE && longEdges)) corners.push(i);
  }
  return corners;
}

/** Smooth split points of a contour with no corners: its extremes, spaced apart. */
function extremeSplits(pts: Vec[]): number[] {
  const n = pts.length;
  let left = 0;
  let top = 0;
  let right = 0;
  let bottom = 0;
  pts.forEach((p, i) => {
    if (p.x < pts[left].x) left = i;
    if (p.y < pts[top].y) top = i;
    if (p.x > pts[right].x) right = i;
    if (p.y > pts[bottom].y) bottom = i;
  });
  const gap = Math.max(3, Math.floor(n / 8));
  const candidates = [...new Set([left, top, right, bottom])].sort((a, b) => a - b);
  const kept: number[] = [];
  for (const i of candidates) if (kept.length === 0 || i - kept[kept.length - 1] >= gap) kept.push(i);
  if (kept.length > 1 && kept[0] + n - kept[kept.length - 1] < gap) kept.pop();
  if (kept.length >= 2) return kept;
  return [left, (left + Math.floor(n / 2)) % n].sort((a, b) => a - b);
}

/** Points of the run from split index `from` to `to` (inclusive), going forward round the ring. */
function runPoints(pts: Vec[], from: number, to: number): Vec[] {
  const n = pts.length;
  const count = ((to - from + n) % n || n) + 1;
  const out: Vec[] = [];
  for (let k = 0; k < count; k++) out.push(pts[(from + k) % n]);
  return out;
}

function isStraight(run: Vec[], t: number): boolean {
  if (run.length < 3) return true;
  const a = run[0];
  const b = run[run.length - 1];
  const chord = distance(a, b);
  if (chord <= t) return false;
  const dir = scale(sub(b, a), 1 / chord);
  return run.every((p) => {
    const v = sub(p, a);
    const along = dot(v, dir);
    const off = Math.abs(v.x * dir.y - v.y * dir.x);
    return off <= t && along >= -t && along <= chord + t;
  });
}

function resample(run: Vec[]): Vec[] {
  const out: Vec[] = [run[0]];
  for (let i = 1; i < run.length; i++) {
    const a = run[i - 1];
    const b = run[i];
    const steps = Math.ceil(distance(a, b) / RESAMPLE_STEP);
    for (let k = 1; k < steps; k++) out.push({ x: a.x + ((b.x - a.x) * k) / steps, y: a.y + ((b.y - a.y) * k) / steps });
    out.push(b);
  }
  return out;
}

function chordParameters(pts: Vec[]): number[] {
  const u = [0];
  for (let i = 1; i < pts.length; i++) u.push(u[i - 1] + distance(pts[i - 1], pts[i]));
  const total = u[u.length - 1];
  return total > 0 ? u.map((v) => v / total) : u.map((_, i) => i / Math.max(1, pts.length - 1));
}

/** Least-squares handle lengths along fixed end tangents. */
function generateCubic(pts: Vec[], u: number[], t0: Vec, t1: Vec): Cubic {
  const first = pts[0];
  const last = pts[pts.length - 1];
  const chord = distance(first, last);
  let c00 = 0;
  let c01 = 0;
  let c11 = 0;
  let x0 = 0;
  let x1 = 0;
  for (let i = 0; i < pts.length; i++) {
    const s = u[i];
    const ms = 1 - s;
    const b0 = ms * ms * ms;
    const b1 = 3 * s * ms * ms;
    const b2 = 3 * s * s * ms;
    const b3 = s * s * s;
    const a0 = scale(t0, b1);
    const a1 = scale(t1, b2);
    c00 += dot(a0, a0);
    c01 += dot(a0, a1);
    c11 += dot(a1, a1);
    const rest = sub(pts[i], add(scale(first, b0 + b1), scale(last, b2 + b3)));
    x0 += dot(a0, rest);
    x1 += dot(a1, rest);
  }
  const det = c00 * c11 - c01 * c01;
  let alpha0 = det === 0 ? 0 : (x0 * c11 - x1 * c01) / det;
  let alpha1 = det === 0 ? 0 : (c00 * x1 - c01 * x0) / det;
  const floor = 1e-6 * chord;
  if (det === 0 || alpha0 < floor || alpha1 < floor || alpha0 > 2 * chord || alpha1 > 2 * chord) {
    alpha0 = chord / 3;
    alpha1 = chord / 3;
  }
  return [first, add(first, scale(t0, alpha0)), add(last, scale(t1, alpha1)), last];
}

function maxError(cubic: Cubic, pts: Vec[], u: number[]): { error: number; index: number } {
  let error = 0;
  let index = Math.floor(pts.length / 2);
  for (let i = 1; i < pts.length - 1; i++) {
    const d = distance(cubicAt(cubic, u[i]), pts[i]);
    if (d > error) {
      error = d;
      index = i;
    }
  }
  return { error, index };
}

/** One Newton step towards the parameter of the curve point nearest to each data point. */
function reparameterize(cubic: Cubic, pts: Vec[], u: number[]): number[] {
  const d1 = (t: number) => cubicDerivative(cubic, t);
  const d2 = (t: number): Vec => {
    const mt = 1 - t;
    const a = sub(add(cubic[2], cubic[0]), scale(cubic[1], 2));
    const b = sub(add(cubic[3], cubic[1]), scale(cubic[2], 2));
    return scale(add(scale(a, mt), scale(b, t)), 6);
  };
  return u.map((t, i) => {
    const diff = sub(cubicAt(cubic, t), pts[i]);
    const q1 = d1(t);
    const q2 = d2(t);
    const denominator = dot(q1, q1) + dot(diff, q2);
    if (denominator === 0) return t;
    return Math.min(1, Math.max(0, t - dot(diff, q1) / denominator));
  });
}

function fitCubics(pts: Vec[], t0: Vec, t1: Vec, tolerance: number, depth: number, out: Cubic[]): void {
  const first = pts[0];
  const last = pts[pts.length - 1];
  if (pts.length === 2) {
    const d = distance(first, last) / 3;
    out.push([first, add(first, scale(t0, d)), add(last, scale(t1, d)), last]);
    return;
  }
  let u = chordParameters(pts);
  let cubic = generateCubic(pts, u, t0, t1);
  let { error, index } = maxError(cubic, pts, u);
  if (error < tolerance) {
    out.push(cubic);
    return;
  }
  if (error < 4 * tolerance) {
    for (let round = 0; round < NEWTON_ROUNDS; round++) {
      u = reparameterize(cubic, pts, u);
      cubic = generateCubic(pts, u, t0, t1);
      ({ error, index } = maxError(cubic, pts, u));
      if (error < tolerance) {
        out.push(cubic);
        return;
      }
    }
  }
  if (depth >= MAX_DEPTH) {
    out.push(cubic);
    return;
  }
  const split = Math.min(pts.length - 2, Math.max(1, index));
  const centre = normalize(sub(pts[split - 1], pts[split + 1]), normalize(sub(first, last)));
  fitCubics(pts.slice(0, split + 1), t0, centre, tolerance, depth + 1, out);
  fitCubics(pts.slice(split), scale(centre, -1), t1, tolerance, depth + 1, out);
}

/** True when every point lies within `limit` of some sample of the cubics. */
function cubicsCover(cubics: Cubic[], pts: Vec[], limit: number): boolean {
  // Samples are binned in cells of side `limit` (flat x, y lists under a numeric cell key), so
  // each point only looks at the 3 × 3 cells around it.
  const cells = new Map<number, number[]>();
  const cell = (v: number) => Math.floor(v / limit);
  const key = (cx: number, cy: number) => cx * 1_000_003 + cy;
  for (const c of cubics) {
    for (let k = 0; k < CHECK_SAMPLES; k++) {
      const s = cubicAt(c, k / (CHECK_SAMPLES - 1));
      const id = key(cell(s.x), cell(s.y));
      const list = cells.get(id);
      if (list) list.push(s.x, s.y);
      else cells.set(id, [s.x, s.y]);
    }
  }
  const limit2 = limit * limit;
  return pts.every((p) => {
    const cx = cell(p.x);
    const cy = cell(p.y);
    for (let dx = -1; dx <= 1; dx++) {
      for (let dy = -1; dy <= 1; dy++) {
        const list = cells.get(key(cx + dx, cy + dy));
        if (!list) continue;
        for (let i = 0; i < list.length; i += 2) {
          const ex = list[i] - p.x;
          const ey = list[i + 1] - p.y;
          if (ex * ex + ey * ey <= limit2) return true;
        }
      }
    }
    return false;
  });
}

function fitPolygon(polygon: readonly Vec[], tolerance: number): Contour {
  const pts = cleanPoints(polygon);
  const n = pts.length;
  if (n < 3) return pts.map(corner);

  const corners = findCorners(pts);
  const smooth = new Set<number>();
  let splits: number[];
  if (corners.length === 0) {
    splits = extremeSplits(pts);
    splits.forEach((i) => smooth.add(i));
  } else if (corners.length === 1) {
    const c = corners[0];
    let far = (c + Math.floor(n / 2)) % n;
    pts.forEach((p, i) => {
      if (distance(p, pts[c]) > distance(pts[far], pts[c])) far = i;
    });
    smooth.add(far);
    splits = [c, far].sort((a, b) => a - b);
  } else {
    splits = corners;
  }

  const nodes: ContourNode[] = splits.map((i) => ({ ...corner(pts[i]), smooth: smooth.has(i) }));
  const out: ContourNode[] = [];
  for (let s = 0; s < splits.length; s++) {
    const from = splits[s];
    const to = splits[(s + 1) % splits.length];
    const start = nodes[s];
    const end = nodes[(s + 1) % splits.length];
    out.push(start);
    const run = runPoints(pts, from, to);
    if (isStraight(run, tolerance)) continue;

    const tangentAt = (index: number, forward: boolean, neighbour: Vec): Vec => {
      const here = pts[index];
      const central = smooth.has(index) ? sub(pts[(index + 1) % n], pts[(index - 1 + n) % n]) : sub(neighbour, here);
      return normalize(forward || !smooth.has(index) ? central : scale(central, -1), normalize(sub(neighbour, here)));
    };
    const t0 = tangentAt(from, true, run[1]);
    const t1 = tangentAt(to, false, run[run.length - 2]);
    const dense = resample(run);
    const cubics: Cubic[] = [];
    fitCubics(dense, t0, t1, tolerance, 0, cubics);
    if (!cubicsCover(cubics, dense, 3 * tolerance)) {
      for (let k = 1; k < run.length - 1; k++) out.push(corner(run[k]));
      continue;
    }
    let previous = start;
    cubics.forEach((c, k) => {
      previous.hout = { x: c[1].x, y: c[1].y };
      const last = k === cubics.length - 1;
      const node: ContourNode = last ? end : { x: c[3].x, y: c[3].y, smooth: true, hin: null, hout: null };
      node.hin = { x: c[2].x, y: c[2].y };
      if (!last) out.push(node);
      previous = node;
    });
  }
  return out;
}

/**
 * Fits editable Bézier contours to polygons.
 * Takes filled polygons (work-area units) and a tolerance (the greatest distance the curves may
 * stray from the polygon, 0.0015 by default); returns one contour of nodes with handles per
 * polygon of three points or more, keeping each polygon's direction and its sharp corners.
 */
export function fitContours(polygons: readonly Polygon[], tolerance = 0.0015): Contour[] {
  return polygons.filter((p) => p.length >= 3).map((p) => fitPolygon(p, tolerance));
}
