// Cleaning a hand sketch: each pen stroke is straightened of its jitter (points that sit within a
// tolerance of the line through their neighbours are dropped, smallest deviation first),
// smoothed (Chaikin corner cutting) and outlined at its pen width with round ends, giving filled
// SVG paths in the same units as the sketch.
import { EngineError } from '../errors.mjs';

const MAX_STROKES = 200;
// A long, slow pen stroke at a fast tablet's rate stays under this.
export const MAX_POINTS = 5000;

function perpendicularDistance(p, a, b) {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const len = Math.sqrt(dx * dx + dy * dy);
  if (len === 0) return Math.sqrt((p.x - a.x) ** 2 + (p.y - a.y) ** 2);
  return Math.abs(dy * p.x - dx * p.y + b.x * a.y - b.y * a.x) / len;
}

// Drops, one at a time, the inner point closest to the line through its two neighbours while that
// distance is within epsilon; a heap keeps this O(n log n) whatever the shape of the stroke.
export function simplify(points, epsilon) {
  const n = points.length;
  if (n < 3) return points.slice();
  const prev = Int32Array.from({ length: n }, (_, i) => i - 1);
  const next = Int32Array.from({ length: n }, (_, i) => i + 1);
  const removed = new Uint8Array(n);
  const version = new Uint32Array(n);
  const heap = []; // [distance, index, version]
  const less = (a, b) => a[0] < b[0] || (a[0] === b[0] && a[1] < b[1]);
  const push = (item) => {
    heap.push(item);
    for (let i = heap.length - 1; i > 0;) {
      const parent = (i - 1) >> 1;
      if (!less(heap[i], heap[parent])) break;
      [heap[i], heap[parent]] = [heap[parent], heap[i]];
      i = parent;
    }
  };
  const pop = () => {
    const top = heap[0];
    const last = heap.pop();
    if (heap.length) {
      heap[0] = last;
      for (let i = 0; ;) {
        const l = 2 * i + 1;
        const r = l + 1;
        let m = i;
        if (l < heap.length && less(heap[l], heap[m])) m = l;
        if (r < heap.length && less(heap[r], heap[m])) m = r;
        if (m === i) break;
        [heap[i], heap[m]] = [heap[m], heap[i]];
        i = m;
      }
    }
    return top;
  };
  const consider = (i) => {
    if (i <= 0 || i >= n - 1) return;
    version[i]++;
    push([perpendicularDistance(points[i], points[prev[i]], points[next[i]]), i, version[i]]);
  };
  for (let i = 1; i < n - 1; i++) consider(i);
  while (heap.length) {
    const [d, i, v] = pop();
    if (removed[i] || v !== version[i]) continue; // stale entry
    if (d > epsilon) break;
    removed[i] = 1;
    next[prev[i]] = next[i];
    prev[next[i]] = prev[i];
    consider(prev[i]);
    consider(next[i]);
  }
  return points.filter((_, i) => !removed[i]);
}

export function chaikin(points, rounds = 2) {
  let pts = points;
  for (let r = 0; r < rounds && pts.length > 2; r++) {
    const next = [pts[0]];
    for (let i = 0; i < pts.length - 1; i++) {
      const a = pts[i];
      const b = pts[i + 1];
      next.push({ x: a.x * 0.75 + b.x * 0.25, y: a.y * 0.75 + b.y * 0.25, w: a.w * 0.75 + b.w * 0.25 });
      next.push({ x: a.x * 0.25 + b.x * 0.75, y: a.y * 0.25 + b.y * 0.75, w: a.w * 0.25 + b.w * 0.75 });
    }
    next.push(pts[pts.length - 1]);
    pts = next;
  }
  return pts;
}

// Five decimals, without the string round trip of toFixed (this runs for every outline point).
const f = (n) => String(Math.round(n * 1e5) / 1e5);

function outline(points) {
  if (points.length === 1) {
    const { x, y, w } = points[0];
    const r = w / 2;
    return `M${f(x - r)} ${f(y)}A${f(r)} ${f(r)} 0 1 1 ${f(x + r)} ${f(y)}A${f(r)} ${f(r)} 0 1 1 ${f(x - r)} ${f(y)}Z`;
  }
  const left = [];
  const right = [];
  for (let i = 0; i < points.length; i++) {
    const prev = points[Math.max(0, i - 1)];
    const next = points[Math.min(points.length - 1, i + 1)];
    let dx = next.x - prev.x;
    let dy = next.y - prev.y;
    const len = Math.hypot(dx, dy) || 1;
    dx /= len; dy /= len;
    const r = points[i].w / 2;
    left.push({ x: points[i].x - dy * r, y: points[i].y + dx * r });
    right.push({ x: points[i].x + dy * r, y: points[i].y - dx * r });
  }
  const endR = points[points.length - 1].w / 2;
  const startR = points[0].w / 2;
  const l = left.map((p, i) => `${i ? 'L' : 'M'}${f(p.x)} ${f(p.y)}`).join('');
  const back = right.slice().reverse();
  const r = back.map((p) => `L${f(p.x)} ${f(p.y)}`).join('');
  const capEnd = `A${f(endR)} ${f(endR)} 0 0 0 ${f(back[0].x)} ${f(back[0].y)}`;
  const capStart = `A${f(startR)} ${f(startR)} 0 0 0 ${f(left[0].x)} ${f(left[0].y)}`;
  return `${l}${capEnd}${r.replace(/^L[^A-Z]*/, '')}${capStart}Z`;
}

export function refineSketch(body) {
  const strokes = Array.isArray(body.strokes) ? body.strokes : null;
  if (!strokes || !strokes.length) throw new EngineError('bad_request', 'Send at least one stroke to refine.');
  if (strokes.length > MAX_STROKES) throw new EngineError('bad_request', `A letter can have at most ${MAX_STROKES} strokes to refine.`);
  const w = Number(body.canvasSize?.w) > 0 ? Number(body.canvasSize.w) : 1;
  const h = Number(body.canvasSize?.h) > 0 ? Number(body.canvasSize.h) : 1;
  const epsilon = Math.max(w, h) * 0.002;
  const paths = [];
  const tooLong = strokes.findIndex((st) => Array.isArray(st?.points) && st.points.length > MAX_POINTS);
  if (tooLong >= 0) throw new EngineError('too_many_points', `Stroke ${tooLong + 1} has ${strokes[tooLong].points.length} points; Typestead refines strokes of at most ${MAX_POINTS} points. Split it into shorter strokes.`);
  for (const stroke of strokes) {
    const size = Number(stroke?.size);
    if (!Array.isArray(stroke?.points) || !(size > 0)) continue;
    const pts = [];
    for (const p of stroke.points) {
      const x = Number(p?.x);
      const y = Number(p?.y);
      if (!Number.isFinite(x) || !Number.isFinite(y)) continue;
      const pw = Number(p?.w) > 0 ? Number(p.w) : size;
      const last = pts[pts.length - 1];
      if (last && (last.x - x) ** 2 + (last.y - y) ** 2 < (epsilon / 4) ** 2) continue;
      pts.push({ x, y, w: pw });
    }
    if (!pts.length) continue;
    paths.push(outline(chaikin(simplify(pts, epsilon))));
  }
  if (!paths.length) throw new EngineError('bad_request', 'None of the strokes had points and a pen width.');
  return { letter: typeof body.letter === 'string' ? body.letter.slice(0, 4) : '', paths, viewBox: { w, h }, method: 'smoothed-outline' };
}
