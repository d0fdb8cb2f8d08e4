// A typeface's own letters reshaped by the five dials that act on a drawn face: x-height, width,
// weight, contrast and slant. The letters keep their designer's curves; only heights are remapped,
// widths scaled, outlines offset (more sideways than up and down, as a broad stroke thickens) and
// the whole slanted. The result is the one ready-outline stroke the kernel's outliner takes.
import type { Contour, GlyphParams, Stroke, Vec } from '../types';
import type { SourceTypeface } from './readTypeface';

const BASELINE = 0.78;
const CENTRE = 0.5;

/** A letter derived from a source: its stroke and its advance box. */
export interface DerivedLetter {
  strokes: Stroke[];
  x0: number;
  adv: number;
}

const isLowerCase = (letter: string) => letter !== letter.toUpperCase() && letter === letter.toLowerCase();

/**
 * Heights above the baseline for a new x-height: the x-height band scales, everything above it is
 * squeezed into what is left below the ascender line. When the measured x-height sits at or above
 * the ascender (a bogus OS/2 value), the line that caps the squeeze is lifted above both, so the
 * mapping stays finite and keeps the order of heights.
 */
export function heightRemap(xHeight: number, ascender: number, ratio: number): (h: number) => number {
  const E = xHeight;
  if (!(E > 0) || !Number.isFinite(ratio) || ratio === 1) return (h) => h;
  const N = E * ratio;
  const F = Math.max(ascender, 1.05 * N, 1.05 * E);
  const M = (F - N) / (F - E);
  return (h) => (h <= 0 ? h : h <= E ? h * ratio : N + (h - E) * M);
}

/**
 * A contour's nodes and handles as one ring of points, in order (each node between its own handles),
 * held in flat coordinate arrays that are reused from letter to letter.
 */
class Ring {
  xs = new Float64Array(256);
  ys = new Float64Array(256);
  count = 0;

  reset(size: number): void {
    if (size > this.xs.length) {
      const grown = Math.max(size, 2 * this.xs.length);
      this.xs = new Float64Array(grown);
      this.ys = new Float64Array(grown);
    }
    this.count = 0;
  }

  push(x: number, y: number): void {
    this.xs[this.count] = x;
    this.ys[this.count] = y;
    this.count++;
  }
}

const ringPoints = (contour: Contour): number => {
  let size = 0;
  for (const n of contour) size += 1 + (n.hin ? 1 : 0) + (n.hout ? 1 : 0);
  return size;
};

/** The contour rebuilt from a ring of its points, in the ring's order. */
function contourFromRing(contour: Contour, ring: Ring): Contour {
  const { xs, ys } = ring;
  let k = 0;
  return contour.map((n) => {
    const hin = n.hin ? { x: xs[k], y: ys[k++] } : null;
    const x = xs[k];
    const y = ys[k++];
    const hout = n.hout ? { x: xs[k], y: ys[k++] } : null;
    return { x, y, smooth: n.smooth, hin, hout };
  });
}

/** Length and direction of (x, y), written to `out`; a zero vector for a zero length. */
function unitInto(x: number, y: number, out: { x: number; y: number }): void {
  const l = Math.hypot(x, y);
  if (l > 0) {
    out.x = x / l;
    out.y = y / l;
  } else {
    out.x = 0;
    out.y = 0;
  }
}

/**
 * Each edge of the ring (from point i to the next) once: its length and its direction, so that the
 * two corners sharing an edge do not measure it twice.
 */
const edges = { length: new Float64Array(256), ux: new Float64Array(256), uy: new Float64Array(256) };

function measureEdges(ring: Ring): void {
  const { xs, ys, count } = ring;
  if (count > edges.length.length) {
    const size = Math.max(count, 2 * edges.length.length);
    edges.length = new Float64Array(size);
    edges.ux = new Float64Array(size);
    edges.uy = new Float64Array(size);
  }
  for (let i = 0; i < count; i++) {
    const j = i + 1 < count ? i + 1 : 0;
    const dx = xs[j] - xs[i];
    const dy = ys[j] - ys[i];
    const l = Math.hypot(dx, dy);
    edges.length[i] = l;
    edges.ux[i] = l > 0 ? dx / l : 0;
    edges.uy[i] = l > 0 ? dy / l : 0;
  }
}

/** The distance from point i to point q, the edge's own length when they are next to each other. */
function distance(ring: Ring, i: number, q: number): number {
  const { xs, ys, count } = ring;
  if (q === (i + 1) % count) return edges.length[i];
  if (i === (q + 1) % count) return edges.length[q];
  return Math.hypot(xs[q] - xs[i], ys[q] - ys[i]);
}

/** The direction from point a to point b into `out`, the edge's own when they are next to each other. */
function directionInto(ring: Ring, a: number, b: number, out: { x: number; y: number }): void {
  if (b === (a + 1) % ring.count) {
    out.x = edges.ux[a];
    out.y = edges.uy[a];
  } else unitInto(ring.xs[b] - ring.xs[a], ring.ys[b] - ring.ys[a], out);
}

/**
 * The index of the point `step` along the ring from i that is at least `reach` away (within six
 * points), else the nearest distinct one, else -1.
 */
function neighbourOf(ring: Ring, i: number, step: 1 | -1, reach: number): number {
  const { count } = ring;
  let nearestDistinct = -1;
  const last = Math.min(6, count - 1);
  for (let k = 1; k <= last; k++) {
    const q = (((i + step * k) % count) + count) % count;
    const d = distance(ring, i, q);
    if (d > 1e-12 && nearestDistinct < 0) nearestDistinct = q;
    if (d >= reach && d > 1e-12) return q;
  }
  return nearestDistinct;
}

const u1 = { x: 0, y: 0 };
const u2 = { x: 0, y: 0 };
const tip = { x: 0, y: 0 };

/**
 * Offsets a ring by g sideways and v up and down into `out`. Each point moves along its own
 * corner's miter, scaled per axis. Contours are oriented so that the outer one has a positive signed
 * area, which puts the ink's outside on the right of the direction of travel.
 */
function offsetRing(ring: Ring, g: number, v: number, out: Ring): void {
  const { xs, ys, count } = ring;
  out.reset(count);
  const reach = 0.9 * Math.max(Math.abs(g), Math.abs(v));
  measureEdges(ring);
  for (let i = 0; i < count; i++) {
    const px = xs[i];
    const py = ys[i];
    const prev = neighbourOf(ring, i, -1, reach);
    const next = neighbourOf(ring, i, 1, reach);
    if (prev < 0 || next < 0) {
      out.push(px, py);
      continue;
    }
    directionInto(ring, prev, i, u1);
    directionInto(ring, i, next, u2);
    const n1x = u1.y;
    const n1y = -u1.x;
    const n2x = u2.y;
    const n2y = -u2.x;
    const d = 1 + n1x * n2x + n1y * n2y;
    if (d < 0.0625) {
      // A hairpin: the two sides run back on each other, so push the tip straight out.
      unitInto(u1.x - u2.x, u1.y - u2.y, tip);
      out.push(px + 2 * g * tip.x, py + 2 * v * tip.y);
      continue;
    }
    let mx = (n1x + n2x) / d;
    let my = (n1y + n2y) / d;
    const length = Math.hypot(mx, my);
    if (length > 2) {
      mx *= 2 / length;
      my *= 2 / length;
    }
    let dx = mx * g;
    let dy = my * v;
    const sine = u1.x * u2.y - u1.y * u2.x;
    if (sine < 0) {
      // A concave turn: moved too far, the point would cross past its neighbours and loop.
      const limit = Math.min(distance(ring, prev, i), distance(ring, i, next)) / Math.max(Math.abs(sine), 1e-6);
      const shift = Math.hypot(dx, dy);
      if (shift > limit) {
        dx *= limit / shift;
        dy *= limit / shift;
      }
    }
    out.push(px + dx, py + dy);
  }
}

const source = new Ring();
const offset = new Ring();

/** Offsets one contour by g sideways and v up and down (see offsetRing); a new contour. */
export function offsetContour(contour: Contour, g: number, v: number): Contour {
  source.reset(ringPoints(contour));
  for (const n of contour) {
    if (n.hin) source.push(n.hin.x, n.hin.y);
    source.push(n.x, n.y);
    if (n.hout) source.push(n.hout.x, n.hout.y);
  }
  if (source.count < 3 || (g === 0 && v === 0)) return contour.map((n) => ({ ...n }));
  offsetRing(source, g, v, offset);
  return contourFromRing(contour, offset);
}

/** The sideways and vertical offsets that carry the seed's weight and contrast to the new dials. */
export function weightOffsets(seed: GlyphParams, dials: GlyphParams, widthRatio: number): { g: number; v: number } {
  const w = Math.max(1e-4, seed.weight);
  let g = (w - w * widthRatio) / 2 + (dials.weight - seed.weight) / 2;
  let v = (dials.weight / Math.max(1, dials.contrast) - seed.weight / Math.max(1, seed.contrast)) / 2;
  g = Math.max(g, -0.4 * w);
  v = Math.max(v, -0.4 * (w / Math.max(1, seed.contrast)));
  return { g, v };
}

const moved = new Ring();

/** `letter` of `source` reshaped from the dials it was seeded with to `dials`; null when absent. */
export function deriveLetter(source: SourceTypeface, letter: string, seed: GlyphParams, dials: GlyphParams): DerivedLetter | null {
  const from = source.letters[letter];
  if (!from) return null;
  let { x0, adv } = from;

  const heightRatio = dials.xHeight / seed.xHeight;
  const remap = isLowerCase(letter) && Number.isFinite(heightRatio) && heightRatio !== 1 ? heightRemap(source.xHeight, source.ascender, heightRatio) : null;

  const widthRatio = Number.isFinite(dials.width / seed.width) && seed.width > 0 ? dials.width / seed.width : 1;
  if (widthRatio !== 1) {
    adv *= widthRatio;
    x0 = CENTRE - adv / 2;
  }

  const { g, v } = weightOffsets(seed, dials, widthRatio);
  const offsetting = g !== 0 || v !== 0;
  if (offsetting) {
    x0 -= g;
    adv += 2 * g;
  }

  const slant = dials.slant - seed.slant;
  const k = Math.tan((slant * Math.PI) / 180);

  // Each point goes through the steps in turn: heights remapped, widths scaled, the ring offset,
  // then slanted. Every contour is a fresh copy, even at the seed dials.
  let top = Infinity;
  let bottom = -Infinity;
  const outline = from.outline.map((contour) => {
    moved.reset(ringPoints(contour));
    const add = (p: Vec) => moved.push(widthRatio !== 1 ? CENTRE + (p.x - CENTRE) * widthRatio : p.x, remap ? BASELINE - remap(BASELINE - p.y) : p.y);
    for (const n of contour) {
      if (n.hin) add(n.hin);
      add(n);
      if (n.hout) add(n.hout);
    }
    let ring = moved;
    if (offsetting && ring.count >= 3) {
      offsetRing(moved, g, v, offset);
      ring = offset;
    }
    if (slant !== 0) for (let i = 0; i < ring.count; i++) ring.xs[i] = ring.xs[i] + (BASELINE - ring.ys[i]) * k;
    const result = contourFromRing(contour, ring);
    for (const n of result) {
      top = Math.min(top, n.y);
      bottom = Math.max(bottom, n.y);
    }
    return result;
  });

  const stroke: Stroke = {
    role: 'letter',
    outline,
    size: Math.max(1e-4, dials.weight),
    cap: 'butt',
    points: [
      { x: x0 + adv / 2, y: top },
      { x: x0 + adv / 2, y: bottom },
    ],
    box: { x0, adv },
  };
  if (slant !== 0) stroke.shear = { k, y0: BASELINE };
  return { strokes: [stroke], x0, adv };
}

/** Every letter the source has, derived at `dials`. */
export function deriveLetters(source: SourceTypeface, seed: GlyphParams, dials: GlyphParams, letters: readonly string[]): Record<string, DerivedLetter> {
  const out: Record<string, DerivedLetter> = {};
  for (const letter of letters) {
    const derived = deriveLetter(source, letter, seed, dials);
    if (derived) out[letter] = derived;
  }
  return out;
}
