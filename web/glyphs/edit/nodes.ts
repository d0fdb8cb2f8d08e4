// Node operations of the point editor. Each takes the letter's contours and returns a new list;
// the input is never changed, and contours the operation does not touch are shared as they are.

import type { Contour, ContourNode, Vec } from '../types';
import { segmentCubic, segmentPoint } from '../outline/flatten';

/** One node of one contour. */
export interface NodeRef {
  contour: number;
  node: number;
}

export type HandleSide = 'hin' | 'hout';

/** The closest sampled point of the outline to a pointer. */
export interface NearestPoint {
  contour: number;
  segment: number;
  parameter: number;
  distance: number;
}

const PICK_SAMPLES = 25;

const copyNode = (n: ContourNode): ContourNode => ({
  x: n.x,
  y: n.y,
  smooth: n.smooth,
  hin: n.hin ? { x: n.hin.x, y: n.hin.y } : null,
  hout: n.hout ? { x: n.hout.x, y: n.hout.y } : null,
});

const exists = (contours: readonly Contour[], ref: NodeRef): boolean =>
  Number.isInteger(ref.contour) && Number.isInteger(ref.node) && contours[ref.contour]?.[ref.node] !== undefined;

/** Replaces one node through `change`, copying only the contour it lives in. */
function withNode(contours: readonly Contour[], ref: NodeRef, change: (node: ContourNode) => void): Contour[] {
  if (!exists(contours, ref)) return [...contours];
  return contours.map((contour, c) => {
    if (c !== ref.contour) return contour;
    return contour.map((node, i) => {
      if (i !== ref.node) return node;
      const copy = copyNode(node);
      change(copy);
      return copy;
    });
  });
}

/** Moves the nodes (each once, however often it is named) and both their handles by (dx, dy). */
export function moveNodes(contours: readonly Contour[], refs: readonly NodeRef[], dx: number, dy: number): Contour[] {
  const chosen = new Set(refs.filter((r) => exists(contours, r)).map((r) => `${r.contour}:${r.node}`));
  if (chosen.size === 0 || !Number.isFinite(dx) || !Number.isFinite(dy)) return [...contours];
  const shift = (p: Vec | null): Vec | null => (p ? { x: p.x + dx, y: p.y + dy } : null);
  return contours.map((contour, c) => {
    if (!contour.some((_, i) => chosen.has(`${c}:${i}`))) return contour;
    return contour.map((node, i) =>
      chosen.has(`${c}:${i}`) ? { x: node.x + dx, y: node.y + dy, smooth: node.smooth, hin: shift(node.hin), hout: shift(node.hout) } : node,
    );
  });
}

/** Moves one node and its handles. */
export function moveNode(contours: readonly Contour[], ref: NodeRef, dx: number, dy: number): Contour[] {
  return moveNodes(contours, [ref], dx, dy);
}

/**
 * Sets one handle. At a smooth node the opposite handle, if it has one, turns to point straight
 * away from the new handle and keeps its own length.
 */
export function moveHandle(contours: readonly Contour[], ref: NodeRef, side: HandleSide, to: Vec): Contour[] {
  if (!Number.isFinite(to.x) || !Number.isFinite(to.y)) return [...contours];
  return withNode(contours, ref, (node) => {
    node[side] = { x: to.x, y: to.y };
    const otherSide: HandleSide = side === 'hin' ? 'hout' : 'hin';
    const other = node[otherSide];
    if (!node.smooth || !other) return;
    const dx = to.x - node.x;
    const dy = to.y - node.y;
    const len = Math.hypot(dx, dy);
    if (len === 0) return;
    const keep = Math.hypot(other.x - node.x, other.y - node.y);
    node[otherSide] = { x: node.x - (dx / len) * keep, y: node.y - (dy / len) * keep };
  });
}

/**
 * Inserts a node at parameter u (0…1) of segment `segment` (from node `segment` to the next). A
 * straight segment gets a corner node on the line; a curve is split by de Casteljau, so its shape
 * does not change, and the new node is smooth.
 */
export function insertNode(contours: readonly Contour[], contourIndex: number, segment: number, u: number): Contour[] {
  const contour = contours[contourIndex];
  if (!contour || !Number.isInteger(segment) || segment < 0 || segment >= contour.length || !Number.isFinite(u)) return [...contours];
  const t = Math.min(1, Math.max(0, u));
  const next = (segment + 1) % contour.length;
  const nodes = contour.map(copyNode);
  const cubic = segmentCubic(contour, segment);
  let inserted: ContourNode;
  if (!cubic) {
    const p = segmentPoint(contour, segment, t);
    inserted = { x: p.x, y: p.y, smooth: false, hin: null, hout: null };
  } else {
    const [p0, p1, p2, p3] = cubic;
    const mix = (a: Vec, b: Vec): Vec => ({ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t });
    const a = mix(p0, p1);
    const b = mix(p1, p2);
    const c = mix(p2, p3);
    const d = mix(a, b);
    const e = mix(b, c);
    const f = mix(d, e);
    nodes[segment].hout = a;
    nodes[next].hin = c;
    inserted = { x: f.x, y: f.y, smooth: true, hin: d, hout: e };
  }
  nodes.splice(segment + 1, 0, inserted);
  return contours.map((c, i) => (i === contourIndex ? nodes : c));
}

/**
 * Deletes nodes. A contour that would keep fewer than three nodes (so any contour of three nodes
 * or fewer that loses one) is removed whole, so every contour stays a closed shape.
 */
export function deleteNodes(contours: readonly Contour[], refs: readonly NodeRef[]): Contour[] {
  const doomed = new Map<number, Set<number>>();
  for (const r of refs) {
    if (!exists(contours, r)) continue;
    const set = doomed.get(r.contour) ?? new Set<number>();
    set.add(r.node);
    doomed.set(r.contour, set);
  }
  const out: Contour[] = [];
  contours.forEach((contour, c) => {
    const gone = doomed.get(c);
    if (!gone) {
      out.push(contour);
      return;
    }
    if (contour.length - gone.size < 3) return;
    out.push(contour.filter((_, i) => !gone.has(i)));
  });
  return out;
}

/** Deletes one node; a contour of three nodes or fewer goes whole. */
export function deleteNode(contours: readonly Contour[], ref: NodeRef): Contour[] {
  return deleteNodes(contours, [ref]);
}

/**
 * Toggles a node between smooth and corner. A node that becomes smooth with both handles gets them
 * lined up along the difference of its two handle directions, each keeping its length.
 */
export function toggleSmooth(contours: readonly Contour[], ref: NodeRef): Contour[] {
  return withNode(contours, ref, (node) => {
    node.smooth = !node.smooth;
    if (!node.smooth || !node.hin || !node.hout) return;
    const outX = node.hout.x - node.x;
    const outY = node.hout.y - node.y;
    const inX = node.hin.x - node.x;
    const inY = node.hin.y - node.y;
    const dx = outX - inX;
    const dy = outY - inY;
    const len = Math.hypot(dx, dy);
    if (len === 0) return;
    const outLen = Math.hypot(outX, outY);
    const inLen = Math.hypot(inX, inY);
    node.hout = { x: node.x + (dx / len) * outLen, y: node.y + (dy / len) * outLen };
    node.hin = { x: node.x - (dx / len) * inLen, y: node.y - (dy / len) * inLen };
  });
}

/**
 * The sampled outline point nearest to `p`: every segment at 25 evenly spaced parameters from 0
 * to 1. Null when there are no segments.
 */
export function nearestPoint(contours: readonly Contour[], p: Vec): NearestPoint | null {
  let best: NearestPoint | null = null;
  contours.forEach((contour, c) => {
    if (contour.length < 2) return;
    for (let s = 0; s < contour.length; s++) {
      for (let k = 0; k < PICK_SAMPLES; k++) {
        const parameter = k / (PICK_SAMPLES - 1);
        const q = segmentPoint(contour, s, parameter);
        const distance = Math.hypot(q.x - p.x, q.y - p.y);
        if (!best || distance < best.distance) best = { contour: c, segment: s, parameter, distance };
      }
    }
  });
  return best;
}
