// Lower-case recipes, a–z.
import type { LetterBuilder } from '../builder';
import { BOTTOM_OVERSHOOT, TOP_OVERSHOOT } from '../rules';
import {
  aperture,
  ascenderStem,
  barDiagonalFrame,
  crossedDiagonals,
  lowerBody,
  pct1,
  placeApex,
  twoBowlSpine,
  type Recipe,
} from './shared';

const PI = Math.PI;

/** A full ellipse (o, g's bowl, figures): one closed ring. */
export function ring(b: LetterBuilder, cx: number, cy: number, rx: number, ry: number): void {
  b.arc(cx, cy, rx, ry, -PI / 2, 1.5 * PI);
}

function a(b: LetterBuilder): void {
  const { xh, yX, yBase } = b.m;
  const t = b.thick();
  const { xL, xRs } = lowerBody(b, 0.86);
  b.stem(xRs, yX, yBase, { serifTop: 'none', serifBottom: 'right' });
  const bw = xRs - xL - t / 2;
  const hx = xRs - 0.5 * bw;
  const hy = b.guideTop(yX) + 0.27 * xh;
  const A = aperture(b);
  const v = (yX + 0.58 * xh - 0.5 * t - Math.max(0.015, t / 4) - 0.46 * t - hy) / (0.27 * xh);
  const x = Math.max(0, Math.min(0.28 * PI - A / 2, Math.asin(Math.min(1, Math.max(-1, v)))));
  b.arc(hx, hy, 0.5 * bw, 0.27 * xh, 0, -PI - x, { thinStart: true, capEnd: b.endCap(), scale: 0.92 });
  b.rule('overshoot', `hook top +${pct1(b.ot())}%`);
  b.rule('bowl-proportion', 'two-story a, bowl in the lower 56%');
  b.bowl(xRs, yX + 0.44 * xh, yBase, 0.98 * bw, 'left', { top: false });
}

function bLetter(b: LetterBuilder): void {
  const { yX, yBase } = b.m;
  const { xR, xLs } = lowerBody(b, 0.98);
  ascenderStem(b, xLs);
  b.bowl(xLs, yX, yBase, xR - b.thick() / 2 - xLs, 'right');
}

function c(b: LetterBuilder): void {
  const { yX, yBase, cx } = b.m;
  const { xR } = lowerBody(b, 0.84);
  const r = xR - b.thick() / 2 - cx;
  const { cy, ry } = b.overshootY(yX, yBase);
  const A = aperture(b);
  b.arc(cx, cy, r, ry, -A, -2 * PI + A, { capStart: b.endCap(), capEnd: b.endCap() });
}

function d(b: LetterBuilder): void {
  const { yX, yBase } = b.m;
  const { xL, xRs } = lowerBody(b, 0.98);
  ascenderStem(b, xRs);
  b.bowl(xRs, yX, yBase, xRs - b.thick() / 2 - xL, 'left');
}

function e(b: LetterBuilder): void {
  const { yX, yBase, cx } = b.m;
  const { xR } = lowerBody(b, 0.88);
  const r = xR - b.thick() / 2 - cx;
  const { cy, ry } = b.overshootY(yX, yBase);
  const A = aperture(b);
  const barY = cy - 0.12 * ry;
  const start = Math.asin((barY - cy) / ry);
  b.arc(cx, cy, r, ry, start, -2 * PI + A + 0.08, { capStart: 'round', capEnd: b.endCap() });
  b.crossbar(cx - 0.96 * r, cx + r * Math.cos(start), barY);
}

function f(b: LetterBuilder): void {
  const { xh, yX, yBase, yAsc, u, cx } = b.m;
  const sx = cx - 0.1 * u;
  const top = b.guideTop(yAsc) + 0.34 * xh;
  b.stem(sx, top, yBase, { serifTop: 'none' });
  b.arc(sx + 0.4 * u, top, 0.4 * u, 0.34 * xh, PI, 1.74 * PI, { scale: 0.95, capEnd: b.endCap() });
  const bar = b.hbar();
  b.crossbar(sx - 0.27 * u, sx + 0.36 * u, yX, { width: bar });
  b.rule('overshoot', `hook top +${pct1(b.ot())}%`);
  b.rule('ascender-over-cap', 'hook rises above the cap line');
}

function g(b: LetterBuilder): void {
  const { xh, yX, yBase, yDesc, u, cx } = b.m;
  const gx = cx - 0.06 * u;
  const r = 0.46 * u - b.thick() / 2;
  const { cy, ry } = b.overshootY(yX, yBase);
  ring(b, gx, cy, r, ry);
  const tailY = b.guideBottom(yDesc) - 0.3 * xh;
  b.stem(gx + r, yX, tailY, { serifTop: 'none', serifBottom: 'none' });
  b.arc(gx + r - 0.5 * u, tailY, 0.5 * u, 0.3 * xh, 0, 1.02 * PI, { capStart: 'butt', capEnd: b.endCap() });
  b.rule('overshoot', `descender hook +${pct1(b.ob())}%`);
}

function h(b: LetterBuilder): void {
  const { xh, yX, yBase } = b.m;
  const { xLs, xRs } = lowerBody(b, 0.96);
  ascenderStem(b, xLs);
  const cy = b.arch(xLs, xRs, yX, 0.44 * xh);
  b.stem(xRs, cy, yBase, { serifTop: 'none' });
}

function i(b: LetterBuilder): void {
  const { xh, yX, yBase, cx } = b.m;
  b.stem(cx, yX, yBase);
  b.dot(cx, yX - 0.38 * xh);
}

function j(b: LetterBuilder): void {
  const { xh, yX, yDesc, u, cx } = b.m;
  const sx = cx + 0.1 * u;
  const tailY = b.guideBottom(yDesc) - 0.3 * xh;
  b.stem(sx, yX, tailY, { serifBottom: 'none' });
  b.arc(sx - 0.42 * u, tailY, 0.42 * u, 0.3 * xh, 0, 0.92 * PI, { capStart: 'butt', capEnd: b.endCap() });
  b.dot(sx, yX - 0.38 * xh);
  b.rule('overshoot', `descender hook +${pct1(b.ob())}%`);
}

function k(b: LetterBuilder): void {
  const { xh, yX, yBase } = b.m;
  const { xLs, xRs } = lowerBody(b, 0.9);
  ascenderStem(b, xLs);
  b.path(
    [
      { x: xRs, y: yX },
      { x: xLs + 0.15 * b.thick(), y: yX + 0.5 * xh },
      { x: xRs, y: yBase },
    ],
    { scale: 0.95, flush: { top: yX, bottom: yBase } },
  );
  b.serif(xRs, yBase, 'bottom', 'both');
}

function l(b: LetterBuilder): void {
  ascenderStem(b, b.m.cx);
}

function m(b: LetterBuilder): void {
  const { xh, yX, yBase, cx } = b.m;
  const { xLs, xRs } = lowerBody(b, 1.62);
  b.stem(xLs, yX, yBase);
  const c1 = b.arch(xLs, cx, yX, 0.44 * xh);
  b.stem(cx, c1, yBase, { serifTop: 'none' });
  const c2 = b.arch(cx, xRs, yX, 0.44 * xh);
  b.stem(xRs, c2, yBase, { serifTop: 'none' });
}

function n(b: LetterBuilder): void {
  const { xh, yX, yBase } = b.m;
  const { xLs, xRs } = lowerBody(b, 0.96);
  b.stem(xLs, yX, yBase);
  const cy = b.arch(xLs, xRs, yX, 0.44 * xh);
  b.stem(xRs, cy, yBase, { serifTop: 'none' });
}

function o(b: LetterBuilder): void {
  const { yX, yBase, cx } = b.m;
  const { xR } = lowerBody(b, 0.92);
  const { cy, ry } = b.overshootY(yX, yBase);
  ring(b, cx, cy, xR - b.thick() / 2 - cx, ry);
}

function p(b: LetterBuilder): void {
  const { yX, yBase, yDesc } = b.m;
  const { xR, xLs } = lowerBody(b, 0.98);
  b.stem(xLs, yX, yDesc);
  b.bowl(xLs, yX, yBase, xR - b.thick() / 2 - xLs, 'right');
}

function q(b: LetterBuilder): void {
  const { yX, yBase, yDesc } = b.m;
  const { xL, xRs } = lowerBody(b, 0.98);
  b.stem(xRs, yX, yDesc, { serifTop: 'none', serifBottom: 'right' });
  b.bowl(xRs, yX, yBase, xRs - b.thick() / 2 - xL, 'left');
}

function r(b: LetterBuilder): void {
  const { xh, yX, yBase } = b.m;
  const { xLs, xRs } = lowerBody(b, 0.74);
  b.stem(xLs, yX, yBase);
  b.arch(xLs, xRs + b.thick() / 2, yX, 0.42 * xh, { open: 0.34 * PI });
}

function s(b: LetterBuilder): void {
  const { xh, yX, yBase, cx } = b.m;
  const factor = 0.74 + Math.max(0, b.thick() / xh - 0.28) * 1.2;
  const { xR } = lowerBody(b, factor);
  twoBowlSpine(b, yX, yX + 0.47 * xh, yBase, xR - b.thick() / 2 - cx);
}

function t(b: LetterBuilder): void {
  const { xh, yX, yBase, u, cx } = b.m;
  const sx = cx - 0.06 * u;
  const footY = b.guideBottom(yBase) - 0.3 * xh;
  b.stem(sx, yX - 0.3 * xh, footY, { serifTop: 'none', serifBottom: 'none' });
  b.arc(sx + 0.34 * u, footY, 0.34 * u, 0.3 * xh, PI, 0.34 * PI, { capStart: 'butt', capEnd: b.endCap() });
  const bar = b.hbar();
  b.crossbar(sx - 0.26 * u, sx + 0.36 * u, yX, { width: bar });
  b.rule('overshoot', `foot +${pct1(b.ob())}%`);
}

function uLetter(b: LetterBuilder): void {
  const { xh, yX, yBase, cx } = b.m;
  const { xLs, xRs } = lowerBody(b, 0.96);
  const cy = b.guideBottom(yBase) - 0.44 * xh;
  b.stem(xLs, yX, cy, { serifBottom: 'none' });
  b.arc(cx, cy, (xRs - xLs) / 2, 0.44 * xh, PI, 0, { capStart: 'butt', capEnd: 'butt' });
  b.stem(xRs, yX, yBase, { serifTop: 'none', serifBottom: 'right' });
  b.rule('overshoot', `bottom +${pct1(b.ob())}%`);
}

function v(b: LetterBuilder): void {
  const { yX, yBase, cx } = b.m;
  const { xLs, xRs } = lowerBody(b, 0.96);
  const line = yBase + BOTTOM_OVERSHOOT;
  const left = { x: xLs, y: yX };
  const right = { x: xRs, y: yX };
  const apex = placeApex(b, left, cx, right, line, 1);
  b.path([left, apex, right], { clip: { bottom: line }, flush: { top: yX } });
  b.rule('overshoot', `apex +${pct1(BOTTOM_OVERSHOOT)}% below the baseline`);
}

/** The zigzag of w and W: two apexes on the overshoot line and a middle vertex. */
export function zigzag(b: LetterBuilder, top: number, xLs: number, xRs: number, apexAt: number, middleY: number): void {
  const { yBase, cx } = b.m;
  const line = yBase + BOTTOM_OVERSHOOT;
  const bw = xRs - xLs;
  const p0 = { x: xLs, y: top };
  const p4 = { x: xRs, y: top };
  const mid = { x: cx, y: middleY };
  const a1 = placeApex(b, p0, xLs + apexAt * bw, mid, line, 1);
  const a2 = placeApex(b, mid, xRs - apexAt * bw, p4, line, 1);
  b.path([p0, a1, mid, a2, p4], { clip: { bottom: line, top: top - TOP_OVERSHOOT }, flush: { top } });
}

function w(b: LetterBuilder): void {
  const { xh, yX } = b.m;
  const { xLs, xRs } = lowerBody(b, 1.52);
  zigzag(b, yX, xLs, xRs, 0.27, yX + 0.22 * xh);
  b.rule('overshoot', `apexes +${pct1(BOTTOM_OVERSHOOT)}% below the baseline`);
}

function x(b: LetterBuilder): void {
  const { yX, yBase } = b.m;
  const { xLs, xRs } = lowerBody(b, 0.9);
  crossedDiagonals(b, xLs, xRs, yX, yBase);
}

function y(b: LetterBuilder): void {
  const { yX, yBase, yDesc, u, cx } = b.m;
  const { xLs, xRs } = lowerBody(b, 0.96);
  const foot = { x: cx - 0.3 * u, y: yDesc };
  b.diagonal(xRs, yX, foot.x, foot.y, { flush: { top: yX, bottom: yDesc } });
  const k = (yBase - yX) / (yDesc - yX);
  const meet = { x: xRs + (foot.x - xRs) * k, y: yBase };
  b.diagonal(xLs, yX, meet.x, meet.y, { cap: 'butt', flush: { top: yX } });
}

function z(b: LetterBuilder): void {
  const { yX, yBase } = b.m;
  const { xL, xR } = lowerBody(b, 0.82);
  barDiagonalFrame(b, xL, xR, yX, yBase);
}

export const LOWER_RECIPES: Record<string, Recipe> = {
  a, b: bLetter, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u: uLetter, v, w, x, y, z,
};
