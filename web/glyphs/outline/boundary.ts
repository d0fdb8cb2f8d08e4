// Overlap removal for the ring a thick pen draws. When the pen turns sharply the offset ring
// crosses itself; the filled shape is then the region the ring encloses, and its boundary is found
// by walking the planar graph of the ring and its crossings, always taking the sharpest turn
// towards the outside.

import type { Vec } from '../types';
import { cross, dot, pointInPolygon, segmentCrossing, signedArea, type Polygon } from './geometry';

interface Crossing {
  edge: number;
  t: number;
  point: Vec;
}

/** Every proper crossing between two non-adjacent edges, once per edge it lies on. */
function findCrossings(ring: readonly Vec[]): Crossing[] {
  const n = ring.length;
  const found: Crossing[] = [];
  // A plain pairwise test: rings are a few hundred points at most.
  for (let i = 0; i < n; i++) {
    const a = ring[i];
    const b = ring[(i + 1) % n];
    for (let j = i + 2; j < n; j++) {
      if (i === 0 && j === n - 1) continue;
      const hit = segmentCrossing(a, b, ring[j], ring[(j + 1) % n]);
      if (!hit) continue;
      found.push({ edge: i, t: hit.t, point: hit.point }, { edge: j, t: hit.u, point: hit.point });
    }
  }
  return found;
}

interface RingGraph {
  positions: Vec[];
  neighbours: number[][];
  /** Node ids in ring order, crossings included: the length bounds a walk. */
  sequence: number[];
}

const KEY_GRID = 1e7;

function buildGraph(ring: readonly Vec[], crossings: Crossing[]): RingGraph {
  const byEdge = new Map<number, Crossing[]>();
  for (const c of crossings) {
    const list = byEdge.get(c.edge);
    if (list) list.push(c);
    else byEdge.set(c.edge, [c]);
  }
  const ids = new Map<string, number>();
  const positions: Vec[] = [];
  const idOf = (p: Vec): number => {
    const key = `${Math.round(p.x * KEY_GRID)},${Math.round(p.y * KEY_GRID)}`;
    let id = ids.get(key);
    if (id === undefined) {
      id = positions.length;
      ids.set(key, id);
      positions.push({ x: p.x, y: p.y });
    }
    return id;
  };
  const sequence: number[] = [];
  for (let i = 0; i < ring.length; i++) {
    sequence.push(idOf(ring[i]));
    const onEdge = byEdge.get(i);
    if (onEdge) for (const c of onEdge.sort((p, q) => p.t - q.t)) sequence.push(idOf(c.point));
  }
  const neighbourSets = positions.map(() => new Set<number>());
  for (let k = 0; k < sequence.length; k++) {
    const a = sequence[k];
    const b = sequence[(k + 1) % sequence.length];
    if (a === b) continue;
    neighbourSets[a].add(b);
    neighbourSets[b].add(a);
  }
  return { positions, neighbours: neighbourSets.map((s) => [...s]), sequence };
}

/** Signed turn from heading h to direction d, in (−π, π]. */
function turnAngle(h: Vec, d: Vec): number {
  const angle = Math.atan2(cross(h, d), dot(h, d));
  return angle === -Math.PI ? Math.PI : angle;
}

/**
 * Walks the graph from `start`, first along `firstStep` when given, at each node taking the
 * neighbour with the smallest signed turn and never going straight back unless it must.
 */
function walk(graph: RingGraph, start: number, heading: Vec, firstStep?: number): Polygon {
  const { positions, neighbours } = graph;
  const limit = 2 * graph.sequence.length + 4;
  const out: Polygon = [{ ...positions[start] }];
  let previous = -1;
  let current = start;
  let h = heading;
  for (let step = 0; step < limit; step++) {
    const options = neighbours[current].filter((n) => n !== previous);
    const candidates = options.length > 0 ? options : neighbours[current];
    if (candidates.length === 0) break;
    let next = candidates[0];
    if (step === 0 && firstStep !== undefined) {
      next = firstStep;
    } else {
      let best = Infinity;
      for (const c of candidates) {
        const p = positions[c];
        const q = positions[current];
        const angle = turnAngle(h, { x: p.x - q.x, y: p.y - q.y });
        if (angle < best) {
          best = angle;
          next = c;
        }
      }
    }
    const from = positions[current];
    const to = positions[next];
    h = { x: to.x - from.x, y: to.y - from.y };
    previous = current;
    current = next;
    if (current === start) break;
    out.push({ ...to });
  }
  return out;
}

/** The leftmost node, the one with the lowest y among equals. */
function leftmostNode(positions: Vec[]): number {
  let best = 0;
  for (let i = 1; i < positions.length; i++) {
    const p = positions[i];
    const b = positions[best];
    if (p.x < b.x || (p.x === b.x && p.y < b.y)) best = i;
  }
  return best;
}

/** The points where a ring crosses itself (each crossing once). */
export function selfCrossings(ring: readonly Vec[]): Vec[] {
  const found = findCrossings(ring);
  const out: Vec[] = [];
  for (let k = 0; k < found.length; k += 2) out.push(found[k].point);
  return out;
}

/** The outer boundary of a ring that may cross itself; a ring without crossings comes back as is. */
export function outerBoundary(ring: readonly Vec[]): Polygon {
  const copy = ring.map((p) => ({ x: p.x, y: p.y }));
  if (ring.length < 3) return copy;
  const crossings = findCrossings(ring);
  if (crossings.length === 0) return copy;
  const graph = buildGraph(ring, crossings);
  const start = leftmostNode(graph.positions);
  const boundary = walk(graph, start, { x: 0, y: -1 });
  return boundary.length >= 3 ? boundary : copy;
}

/**
 * The hole a closed stroke leaves: the region of the inner ring around `centre` (the centroid of
 * the pen's path). Gives null when there is no hole: the ring has no area, it turned inside out
 * (a pen too thick for the ring), or the centre is not inside it.
 */
export function holeOf(ring: readonly Vec[], centre: Vec, outerArea: number): Polygon | null {
  if (ring.length < 3) return null;
  const crossings = findCrossings(ring);
  let hole: Polygon;
  if (crossings.length === 0) {
    hole = ring.map((p) => ({ x: p.x, y: p.y }));
    if (Math.sign(signedArea(hole)) !== Math.sign(outerArea)) return null;
  } else {
    const graph = buildGraph(ring, crossings);
    const { positions, neighbours } = graph;
    let start = 0;
    let nearest = Infinity;
    positions.forEach((p, i) => {
      const d = Math.hypot(p.x - centre.x, p.y - centre.y);
      if (d < nearest) {
        nearest = d;
        start = i;
      }
    });
    if (neighbours[start].length === 0) return null;
    // Leave along the edge that has the centre most to its left, so the walk goes round the face
    // that holds the centre.
    const s = positions[start];
    let first = neighbours[start][0];
    let least = Infinity;
    for (const n of neighbours[start]) {
      const p = positions[n];
      const len = Math.hypot(p.x - s.x, p.y - s.y) || 1;
      const side = ((p.x - s.x) * (centre.y - s.y) - (p.y - s.y) * (centre.x - s.x)) / len;
      if (side < least) {
        least = side;
        first = n;
      }
    }
    const f = positions[first];
    hole = walk(graph, start, { x: f.x - s.x, y: f.y - s.y }, first);
  }
  if (hole.length < 3 || Math.abs(signedArea(hole)) < 1e-9) return null;
  if (!pointInPolygon(centre, hole)) return null;
  return hole;
}

