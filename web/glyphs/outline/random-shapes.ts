// Seeded generators of pen strokes and polygons for property checks and benchmarks: the same seed
// always gives the same shapes.

import type { Stroke, StrokeCap, StrokeJoin, Vec } from '../types';

/** A small fast PRNG (mulberry32) giving numbers in [0, 1). */
export function seededRandom(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const CAPS: StrokeCap[] = ['round', 'butt', 'square'];
const JOINS: StrokeJoin[] = ['round', 'miter'];

/** A random pen stroke of `count` points inside the work area, with random pen options. */
export function randomStroke(random: () => number, count: number): Stroke {
  const pick = <T>(list: T[]): T => list[Math.floor(random() * list.length)];
  const points: Stroke['points'] = [];
  const widths = random() < 0.4;
  for (let i = 0; i < count; i++) {
    const p: Stroke['points'][number] = { x: 0.15 + random() * 0.7, y: 0.1 + random() * 0.75 };
    if (widths) p.w = 0.01 + random() * 0.12;
    points.push(p);
  }
  if (count >= 4 && random() < 0.25) points.push({ ...points[0] });
  const stroke: Stroke = {
    points,
    size: 0.01 + random() * 0.15,
    cap: pick(CAPS),
    join: pick(JOINS),
    miterLimit: 1 + random() * 4,
  };
  if (random() < 0.3) stroke.clip = { top: 0.2 + random() * 0.1, bottom: 0.7 + random() * 0.1 };
  if (random() < 0.3) stroke.shear = { k: Math.tan((random() * 22 * Math.PI) / 180), y0: 0.78 };
  return stroke;
}

/** A closed ring of `count` points around a centre, as a pen path (last point repeats the first). */
export function ringPath(centre: Vec, rx: number, ry: number, count: number): Vec[] {
  const out: Vec[] = [];
  for (let k = 0; k <= count; k++) {
    const a = (k / count) * 2 * Math.PI;
    out.push({ x: centre.x + rx * Math.cos(a), y: centre.y + ry * Math.sin(a) });
  }
  return out;
}
