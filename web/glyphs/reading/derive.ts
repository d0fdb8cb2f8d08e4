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

function mapContours(contours: readonly Contour[], f: (p: Vec) => Vec): Contour[] {
  return contours.map((c) => c.map((n) => ({ ...f(n), smooth: n.smooth, hin: n.hin && f(n.hin), hout: n.hout && f(n.hout) })));
}

const unit = (x: number, y: number): Vec => {
  const l = Math.hypot(x, y);
  return l > 0 ? { x: x / l, y: y / l } : { x: 0, y: 0 };
};

/**
 * Offsets one contour by g sideways and v up and down. Nodes and handles form one ring; each point
 * moves along its own corner's miter, scaled per axis. Contours are oriented so that the outer one
 * has a positive signed area, which puts the ink's outside on the right of the direction of travel.
 */
export function offsetContour(contour: Contour, g: number, v: number): Contour {
  const ring: Vec[] = [];
  for (const n of contour) {
    if (n.hin) ring.push(n.hin);
    ring.push(n);
    if (n.hout) ring.push(n.hout);
  }
  const count = ring.length;
  if (count < 3 || (g === 0 && v === 0)) return contour.map((n) => ({ ...n }));
  const reach = 0.9 * Math.max(Math.abs(g), Math.abs(v));
  const neighbour = (i: number, step: 1 | -1): Vec | null => {
    let nearestDistinct: Vec | null = null;
    for (let k = 1; k <= Math.min(6, count - 1); k++) {
      const q = ring[(((i + step * k) % count) + count) % count];
      const d = Math.hypot(q.x - ring[i].x, q.y - ring[i].y);
      if (d > 1e-12 && !nearestDistinct) nearestDistinct = q;
      if (d >= reach && d > 1e-12) return q;
    }
    return nearestDistinct;
  };
  const moved = ring.map((p, i) => {
    const prev = neighbour(i, -1);
    const next = neighbour(i, 1);
    if (!prev || !next) return { x: p.x, y: p.y };
    const u1 = unit(p.x - prev.x, p.y - prev.y);
    const u2 = unit(next.x - p.x, next.y - p.y);
    const n1 = { x: u1.y, y: -u1.x };
    const n2 = { x: u2.y, y: -u2.x };
    const d = 1 + n1.x * n2.x + n1.y * n2.y;
    if (d < 0.0625) {
      // A hairpin: the two sides run back on each other, so push the tip straight out.
      const tip = unit(u1.x - u2.x, u1.y - u2.y);
      return { x: p.x + 2 * g * tip.x, y: p.y + 2 * v * tip.y };
    }
    let mx = (n1.x + n2.x) / d;
    let my = (n1.y + n2.y) / d;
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
      const limit = Math.min(Math.hypot(p.x - prev.x, p.y - prev.y), Math.hypot(next.x - p.x, next.y - p.y)) / Math.max(Math.abs(sine), 1e-6);
      const shift = Math.hypot(dx, dy);
      if (shift > limit) {
        dx *= limit / shift;
        dy *= limit / shift;
      }
    }
    return { x: p.x + dx, y: p.y + dy };
  });
  let k = 0;
  return contour.map((n) => {
    const hin = n.hin ? moved[k++] : null;
    const node = moved[k++];
    const hout = n.hout ? moved[k++] : null;
    return { x: node.x, y: node.y, smooth: n.smooth, hin, hout };
  });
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

/** `letter` of `source` reshaped from the dials it was seeded with to `dials`; null when absent. */
export function deriveLetter(source: SourceTypeface, letter: string, seed: GlyphParams, dials: GlyphParams): DerivedLetter | null {
  const from = source.letters[letter];
  if (!from) return null;
  let outline: Contour[] = from.outline;
  let { x0, adv } = from;

  const heightRatio = dials.xHeight / seed.xHeight;
  if (isLowerCase(letter) && Number.isFinite(heightRatio) && heightRatio !== 1) {
    const remap = heightRemap(source.xHeight, source.ascender, heightRatio);
    outline = mapContours(outline, (p) => ({ x: p.x, y: BASELINE - remap(BASELINE - p.y) }));
  }

  const widthRatio = Number.isFinite(dials.width / seed.width) && seed.width > 0 ? dials.width / seed.width : 1;
  if (widthRatio !== 1) {
    outline = mapContours(outline, (p) => ({ x: CENTRE + (p.x - CENTRE) * widthRatio, y: p.y }));
    adv *= widthRatio;
    x0 = CENTRE - adv / 2;
  }

  const { g, v } = weightOffsets(seed, dials, widthRatio);
  if (g !== 0 || v !== 0) {
    outline = outline.map((c) => offsetContour(c, g, v));
    x0 -= g;
    adv += 2 * g;
  }

  const slant = dials.slant - seed.slant;
  const k = Math.tan((slant * Math.PI) / 180);
  if (slant !== 0) outline = mapContours(outline, (p) => ({ x: p.x + (BASELINE - p.y) * k, y: p.y }));

  let top = Infinity;
  let bottom = -Infinity;
  for (const c of outline)
    for (const n of c) {
      top = Math.min(top, n.y);
      bottom = Math.max(bottom, n.y);
    }
  if (outline === from.outline) outline = mapContours(outline, (p) => ({ x: p.x, y: p.y }));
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
