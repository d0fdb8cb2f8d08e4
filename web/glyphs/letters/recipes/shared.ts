// Constructions that several recipes share: the body a letter is drawn in, apex placement, the
// s-spine, the z-frame, the aperture of open letters and ascender stems.
import type { Vec } from '../../types';
import type { LetterBuilder } from '../builder';

export type Recipe = (b: LetterBuilder) => void;

/** A letter's body: edges, stem centres and width. */
export interface Body {
  xL: number;
  xR: number;
  xLs: number;
  xRs: number;
  w: number;
}

export const CAP = 0.64;
/** Halvings of the apex search: the first guess spans a few hundredths, so 40 reach float noise. */
const APEX_BISECTION_STEPS = 40;

function bodyOf(b: LetterBuilder, width: number): Body {
  const t = b.thick();
  const xL = b.m.cx - width / 2;
  const xR = b.m.cx + width / 2;
  return { xL, xR, xLs: xL + t / 2, xRs: xR - t / 2, w: width };
}

/** Lower-case body of factor × the x-unit. */
export const lowerBody = (b: LetterBuilder, factor: number): Body => bodyOf(b, factor * b.m.u);
/** Capital and figure body of factor × the capital unit. */
export const capBody = (b: LetterBuilder, factor: number): Body => bodyOf(b, factor * b.m.U);

export const pct1 = (v: number) => (v * 100).toFixed(1);

/** The opening of c, e, a, C, G: how far the curve stops short of closing. */
export function aperture(b: LetterBuilder): number {
  const a = b.apertureAngle();
  logAperture(b, a);
  return a;
}

function logAperture(b: LetterBuilder, angle: number): void {
  b.rule('aperture', `terminals stop ${Math.round((angle * 180) / Math.PI)}° short of closing`);
}

/**
 * The opening of the two-bowl letters s, S and 3: at least the angle at which a terminal clears
 * the spine of the bowl it curls towards, whatever the weight.
 */
export function twoBowlAperture(b: LetterBuilder, ry: number, floor = b.apertureAngle()): number {
  const t = b.thick();
  const v = Math.min(1, Math.max(-1, (t + Math.max(0.02, t / 4)) / ry - 1));
  const clearing = Math.min(0.42 * Math.PI, Math.asin(v) + 0.02 * Math.PI);
  let angle = floor;
  if (clearing > floor) {
    angle = clearing;
    b.rule('aperture', `terminals opened to ${Math.round((angle * 180) / Math.PI)}° so the stroke clears the spine`);
  }
  logAperture(b, angle);
  return angle;
}

/** An ascender stem: it rises to the ascender line, a touch above the capitals. */
export function ascenderStem(b: LetterBuilder, x: number): void {
  b.rule('ascender-over-cap', 'ascender rises above the cap line');
  b.stem(x, b.m.yAsc, b.m.yBase);
}

/**
 * Places a pointed vertex at x so that the outline of its corner lands exactly on `line`
 * (`direction` +1 for a vertex pointing down, −1 for one pointing up). The corner's reach depends
 * on the legs' angles and widths, which depend on the vertex, so the height is found by bisection.
 */
export function placeApex(
  b: LetterBuilder,
  before: Vec,
  x: number,
  after: Vec,
  line: number,
  direction: 1 | -1,
  miterLimit = 1.6,
): Vec {
  const extent = (y: number) => {
    const vertex = { x, y };
    const widths = b.pathWidths([before, vertex, after]).points;
    return b.cornerExtent(before, vertex, after, widths[1], miterLimit, direction);
  };
  // The vertex lies between the legs' far ends and the line itself.
  let inside = (before.y + after.y) / 2;
  let outside = line;
  for (let i = 0; i < APEX_BISECTION_STEPS; i++) {
    const mid = (inside + outside) / 2;
    if ((extent(mid) - line) * direction > 0) outside = mid;
    else inside = mid;
  }
  return { x, y: inside };
}

/** The spine of s and S: two superellipse bowls chained through a diagonal joint. */
export function twoBowlSpine(b: LetterBuilder, top: number, mid: number, bottom: number, rx: number): void {
  const inset = b.inset();
  const upper = b.overshootY(top, mid + inset, { top: true, bottom: false });
  const lower = b.overshootY(mid - inset, bottom, { top: false, bottom: true });
  const open = twoBowlAperture(b, Math.min(upper.ry, lower.ry));
  const cx = b.m.cx;
  b.arcChain(
    [
      { cx, cy: upper.cy, rx: 0.94 * rx, ry: upper.ry, a0: -open, a1: -1.5 * Math.PI + 0.18 * Math.PI },
      { cx, cy: lower.cy, rx: 1.04 * rx, ry: lower.ry, a0: -Math.PI / 2 + 0.18 * Math.PI, a1: Math.PI - open },
    ],
    { capStart: b.endCap(), capEnd: b.endCap(), clip: { top: top - b.ot(), bottom: bottom + b.ob() } },
  );
}

/** The frame of z and Z: two bars and a diagonal that meets them cleanly. */
export function barDiagonalFrame(b: LetterBuilder, xL: number, xR: number, top: number, bottom: number): void {
  const bar = b.hbar();
  b.crossbar(xL, xR, top + bar / 2, { width: bar, cap: 'butt' });
  b.crossbar(xL, xR, bottom - bar / 2, { width: bar, cap: 'butt' });
  const scale = 1.05;
  // Corner to corner between the bars' inner edges, run on past them and cut by the frame.
  const p1 = { x: xR, y: top + bar };
  const p2 = { x: xL, y: bottom - bar };
  const angle = Math.atan2(p2.y - p1.y, p2.x - p1.x);
  const half = Math.max(b.nib(angle) * scale, 0.9 * b.thin()) / 2;
  const ext = 2.2 * half;
  const ux = Math.cos(angle);
  const uy = Math.sin(angle);
  b.diagonal(p1.x - ux * ext, p1.y - uy * ext, p2.x + ux * ext, p2.y + uy * ext, {
    scale,
    cap: 'butt',
    clip: { top, bottom, left: xL, right: xR },
  });
}

/** The two corner-to-corner diagonals of x and X, ending flat on their guides. */
export function crossedDiagonals(b: LetterBuilder, xLs: number, xRs: number, top: number, bottom: number): void {
  const flush = { top, bottom };
  b.diagonal(xLs, top, xRs, bottom, { flush });
  b.diagonal(xRs, top, xLs, bottom, { flush });
}
