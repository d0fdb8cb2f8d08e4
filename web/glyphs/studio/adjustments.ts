// Stroke adjustments of engine-drawn letters: per stroke, hidden, a width scale and a shift, kept
// by stroke index so that a removed crossbar stays removed at every later dial setting.
import { flattenContours, signedArea } from '../outline';
import { offsetContour } from '../reading/derive';
import type { Contour, Stroke, Vec } from '../types';
import type { Overrides, StrokeAdjustment } from './designStore';

const SCALE_MIN = 0.25;
const SCALE_MAX = 3;
const SHIFT_LIMIT = 0.3;
const NEUTRAL = 1e-6;

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** Combines two adjustments: scales multiply, shifts add; neutral fields are dropped; null when nothing is left. */
export function combineAdjustment(a: StrokeAdjustment | undefined, b: StrokeAdjustment): StrokeAdjustment | null {
  const widthScale = clamp((a?.widthScale ?? 1) * (b.widthScale ?? 1), SCALE_MIN, SCALE_MAX);
  const dx = clamp((a?.dx ?? 0) + (b.dx ?? 0), -SHIFT_LIMIT, SHIFT_LIMIT);
  const dy = clamp((a?.dy ?? 0) + (b.dy ?? 0), -SHIFT_LIMIT, SHIFT_LIMIT);
  const hidden = b.hidden ?? a?.hidden ?? false;
  const out: StrokeAdjustment = {};
  if (hidden) out.hidden = true;
  if (Math.abs(widthScale - 1) > NEUTRAL) out.widthScale = widthScale;
  if (Math.abs(dx) > NEUTRAL) out.dx = dx;
  if (Math.abs(dy) > NEUTRAL) out.dy = dy;
  return Object.keys(out).length ? out : null;
}

/** The overrides with one stroke's adjustment combined in; empty letters are removed. */
export function withAdjustment(overrides: Overrides, letter: string, index: number, change: StrokeAdjustment): Overrides {
  return settingAdjustment(overrides, letter, index, combineAdjustment(overrides[letter]?.[index], change));
}

/** True when two sets of a letter's adjustments say the same, so moving between them changes nothing. */
export function sameAdjustments(a: Record<string, StrokeAdjustment> | undefined, b: Record<string, StrokeAdjustment> | undefined): boolean {
  const keys = new Set([...Object.keys(a ?? {}), ...Object.keys(b ?? {})]);
  for (const key of keys) {
    const x = a?.[key];
    const y = b?.[key];
    if (!x || !y) return false;
    if (!!x.hidden !== !!y.hidden || (x.widthScale ?? 1) !== (y.widthScale ?? 1) || (x.dx ?? 0) !== (y.dx ?? 0) || (x.dy ?? 0) !== (y.dy ?? 0)) return false;
  }
  return true;
}

/** The overrides without one stroke's adjustment: that stroke is drawn as the dials draw it. */
export function withoutAdjustment(overrides: Overrides, letter: string, index: number): Overrides {
  return settingAdjustment(overrides, letter, index, null);
}

function settingAdjustment(overrides: Overrides, letter: string, index: number, adjustment: StrokeAdjustment | null): Overrides {
  const letterAdj = { ...(overrides[letter] ?? {}) };
  if (adjustment) letterAdj[index] = adjustment;
  else delete letterAdj[index];
  const out = { ...overrides };
  if (Object.keys(letterAdj).length) out[letter] = letterAdj;
  else delete out[letter];
  return out;
}

const shift = (p: Vec, dx: number, dy: number): Vec => ({ x: p.x + dx, y: p.y + dy });

/**
 * The stem of a ready outline read from its ink: twice its area over the length of its edges, which
 * is exact for a band of even width (a ring's width, a bar's thickness) and close for a letter.
 */
export function outlineStem(outline: readonly Contour[]): number {
  let area = 0;
  let edge = 0;
  for (const polygon of flattenContours(outline as Contour[], 8)) {
    area += signedArea(polygon);
    for (let i = 0; i < polygon.length; i++) {
      const a = polygon[i];
      const b = polygon[(i + 1) % polygon.length];
      edge += Math.hypot(b.x - a.x, b.y - a.y);
    }
  }
  return edge > 0 ? (2 * Math.abs(area)) / edge : 0;
}

/** The stem an outline stroke's width scales: its pen size, or for one with no pen, its ink's. */
const stemOf = (s: Stroke): number => (s.size > 0 ? s.size : s.outline?.length ? outlineStem(s.outline) : 0);

function adjustStroke(s: Stroke, a: StrokeAdjustment, stem = stemOf(s)): Stroke {
  const dx = a.dx ?? 0;
  const dy = a.dy ?? 0;
  const k = a.widthScale ?? 1;
  const out: Stroke = {
    ...s,
    size: s.size * k,
    points: s.points.map((p) => ({ ...shift(p, dx, dy), ...(p.w != null ? { w: p.w * k } : {}) })),
  };
  if (s.clip) {
    out.clip = {};
    if (s.clip.top != null) out.clip.top = s.clip.top + dy;
    if (s.clip.bottom != null) out.clip.bottom = s.clip.bottom + dy;
    if (s.clip.left != null) out.clip.left = s.clip.left + dx;
    if (s.clip.right != null) out.clip.right = s.clip.right + dx;
  }
  if (s.shear) out.shear = { ...s.shear, y0: s.shear.y0 + dy };
  if (s.outline) {
    // A letter drawn as an outline (a typeface's own, or one turned into points) has no pen to
    // scale: its edges move in or out by the change of its stem, half on each side, and its
    // advance box follows.
    const g = stem > 0 && k !== 1 ? (stem * (k - 1)) / 2 : 0;
    const outline = g ? s.outline.map((c) => offsetContour(c, g, g)) : s.outline;
    out.outline = outline.map((c) => c.map((n) => ({ ...n, ...shift(n, dx, dy), hin: n.hin ? shift(n.hin, dx, dy) : null, hout: n.hout ? shift(n.hout, dx, dy) : null })));
    if (g && s.box) out.box = { x0: s.box.x0 - g, adv: s.box.adv + 2 * g };
  }
  return out;
}

/** The engine's strokes with a letter's adjustments applied; hidden strokes are left out. */
export function applyAdjustments(strokes: readonly Stroke[], adjustments: Record<string, StrokeAdjustment> | undefined): Stroke[] {
  if (!adjustments) return [...strokes];
  return strokes.flatMap((s, i) => {
    const a = adjustments[i];
    if (!a) return [s];
    if (a.hidden) return [];
    return [adjustStroke(s, a)];
  });
}

/** Engine stroke indices of the strokes shown after hiding: shown index → engine index. */
export function shownToEngine(count: number, adjustments: Record<string, StrokeAdjustment> | undefined): number[] {
  return Array.from({ length: count }, (_, i) => i).filter((i) => !adjustments?.[i]?.hidden);
}

/**
 * Names of engine strokes: a role that occurs once is its role; otherwise the role with its place,
 * along whichever spread of that role's strokes is larger. Hand strokes are "stroke {n}".
 */
export function strokeNames(strokes: readonly Stroke[]): string[] {
  const centre = (s: Stroke): Vec => {
    const pts = s.points.length ? s.points : (s.outline ?? []).flat();
    const n = Math.max(1, pts.length);
    return { x: pts.reduce((a, p) => a + p.x, 0) / n, y: pts.reduce((a, p) => a + p.y, 0) / n };
  };
  return strokes.map((s, i) => {
    if (!s.role) return `stroke ${i + 1}`;
    const same = strokes.map((t, j) => ({ t, j })).filter(({ t }) => t.role === s.role);
    if (same.length === 1) return s.role;
    const centres = same.map(({ t }) => centre(t));
    const xs = centres.map((c) => c.x);
    const ys = centres.map((c) => c.y);
    const horizontal = Math.max(...xs) - Math.min(...xs) >= Math.max(...ys) - Math.min(...ys);
    const mine = centre(s);
    const values = horizontal ? xs : ys;
    const order = [...values].sort((a, b) => a - b);
    const rank = order.indexOf(horizontal ? mine.x : mine.y);
    const words = horizontal
      ? same.length >= 3 ? ['left', 'middle', 'right'] : ['left', 'right']
      : same.length >= 3 ? ['top', 'middle', 'bottom'] : ['upper', 'lower'];
    const place = rank === 0 ? words[0] : rank === order.length - 1 ? words[words.length - 1] : words[1];
    return `${place} ${s.role}`;
  });
}

export type HandEdit = { kind: 'remove' } | { kind: 'width'; scale: number } | { kind: 'nudge'; dx: number; dy: number };

const SIZE_MIN = 0.004;
const SIZE_MAX = 0.4;

/**
 * An edit of the selected strokes of a hand-made letter: remove drops them; width multiplies the
 * pen (held to 0.004…0.4) and each point's own width, or moves the edges of an outline that has no
 * pen; nudge shifts every point, and with them any clip, shear line and outline the stroke carries.
 */
export function applyHandEdit(strokes: readonly Stroke[], selected: ReadonlySet<number>, edit: HandEdit): Stroke[] {
  if (edit.kind === 'remove') return strokes.filter((_, i) => !selected.has(i));
  return strokes.map((s, i) => {
    if (!selected.has(i)) return s;
    if (edit.kind === 'nudge') return adjustStroke(s, { dx: edit.dx, dy: edit.dy });
    if (s.size > 0) {
      const out = adjustStroke(s, { widthScale: edit.scale });
      out.size = clamp(out.size, SIZE_MIN, SIZE_MAX);
      return out;
    }
    // An outline with no pen (a letter turned into points) keeps size 0; its stem, read from its
    // ink, is held to the same range a pen is.
    const stem = stemOf(s);
    return stem > 0 ? adjustStroke(s, { widthScale: clamp(stem * edit.scale, SIZE_MIN, SIZE_MAX) / stem }, stem) : s;
  });
}
