// Capital recipes, A–Z. Capital stems take heads on both sides.
import type { LetterBuilder, StemOptions } from '../builder';
import { BOTTOM_OVERSHOOT, TOP_OVERSHOOT } from '../rules';
import { ring, zigzag } from './lower';
import {
  CAP,
  aperture,
  barDiagonalFrame,
  capBody,
  crossedDiagonals,
  pct1,
  placeApex,
  twoBowlSpine,
  type Recipe,
} from './shared';

const PI = Math.PI;

function capStem(b: LetterBuilder, x: number, options: StemOptions = {}): void {
  b.stem(x, b.m.yCap, b.m.yBase, { serifTop: 'both', ...options });
}

/** x on the line through p and q at height y. */
function xAt(p: { x: number; y: number }, q: { x: number; y: number }, y: number): number {
  return p.x + ((q.x - p.x) * (y - p.y)) / (q.y - p.y);
}

function A(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xLs, xRs } = capBody(b, 0.84);
  const line = yCap - TOP_OVERSHOOT;
  const left = { x: xLs, y: yBase };
  const right = { x: xRs, y: yBase };
  const apex = placeApex(b, left, cx, right, line, -1);
  b.path([left, apex, right], { clip: { top: line }, flush: { bottom: yBase } });
  const barY = yBase - 0.3 * CAP;
  b.crossbar(xAt(left, apex, barY), xAt(right, apex, barY), barY);
  b.serif(xLs, yBase, 'bottom', 'both');
  b.serif(xRs, yBase, 'bottom', 'both');
  b.rule('overshoot', `apex +${pct1(TOP_OVERSHOOT)}% above the cap line`);
}

function B(b: LetterBuilder): void {
  const { yCap, yBase } = b.m;
  const { xR, xLs } = capBody(b, 0.7);
  capStem(b, xLs);
  const full = xR - b.thick() / 2 - xLs;
  const joint = yCap + 0.47 * CAP;
  b.flatBowl(xLs, yCap, joint, 0.9 * full, 'right', { bottom: false });
  b.flatBowl(xLs, joint, yBase, full, 'right', { top: false });
}

function C(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xR } = capBody(b, 0.82);
  const { cy, ry } = b.overshootY(yCap, yBase);
  const a = aperture(b);
  b.arc(cx, cy, xR - b.thick() / 2 - cx, ry, -a, -2 * PI + a, { capStart: b.endCap(), capEnd: b.endCap() });
}

function D(b: LetterBuilder): void {
  const { yCap, yBase } = b.m;
  const { xR, xLs } = capBody(b, 0.82);
  capStem(b, xLs);
  b.flatBowl(xLs, yCap, yBase, xR - b.thick() / 2 - xLs, 'right');
}

function E(b: LetterBuilder): void {
  const { yCap, yBase } = b.m;
  const { xL, xR, xLs } = capBody(b, 0.66);
  capStem(b, xLs);
  const bar = b.hbar();
  b.crossbar(xLs, xR, yCap + bar / 2, { width: bar });
  b.crossbar(xLs, xL + 0.86 * (xR - xL), yBase - 0.53 * CAP, { width: bar });
  b.crossbar(xLs, xR, yBase - bar / 2, { width: bar });
}

function F(b: LetterBuilder): void {
  const { yCap, yBase } = b.m;
  const { xL, xR, xLs } = capBody(b, 0.62);
  capStem(b, xLs);
  const bar = b.hbar();
  b.crossbar(xLs, xR, yCap + bar / 2, { width: bar });
  b.crossbar(xLs, xL + 0.84 * (xR - xL), yBase - 0.48 * CAP, { width: bar });
}

function G(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xR } = capBody(b, 0.84);
  const t = b.thick();
  const r = xR - t / 2 - cx;
  const { cy, ry } = b.overshootY(yCap, yBase);
  const a = aperture(b);
  const barY = cy - 0.02 * ry;
  const end = b.superPoint(cx, cy, r, ry, 0.5);
  b.arc(cx, cy, r, ry, -a, 0.5 - 2 * PI, {
    capStart: b.endCap(),
    capEnd: 'butt',
    tail: [{ x: end.x, y: barY - 0.2 * t }],
  });
  b.crossbar(cx + 0.12 * r, end.x + t / 2, barY, { cap: 'butt' });
  b.rule('aperture', 'G bar at the middle of the cap height, spur below it');
}

function H(b: LetterBuilder): void {
  const { yBase } = b.m;
  const { xLs, xRs } = capBody(b, 0.76);
  capStem(b, xLs);
  capStem(b, xRs);
  b.crossbar(xLs, xRs, yBase - 0.52 * CAP);
}

function I(b: LetterBuilder): void {
  capStem(b, b.m.cx);
}

function J(b: LetterBuilder): void {
  const { yCap, yBase, U, cx } = b.m;
  const sx = cx + 0.14 * U;
  const hookY = b.guideBottom(yBase) - 0.2 * CAP;
  b.stem(sx, yCap, hookY, { serifTop: 'both', serifBottom: 'none' });
  b.arc(sx - 0.32 * U, hookY, 0.32 * U, 0.2 * CAP, 0, 0.95 * PI, { capStart: 'butt', capEnd: b.endCap() });
  b.rule('overshoot', `hook +${pct1(b.ob())}% below the baseline`);
}

function K(b: LetterBuilder): void {
  const { yCap, yBase } = b.m;
  const { xLs, xRs } = capBody(b, 0.8);
  capStem(b, xLs);
  b.path(
    [
      { x: xRs, y: yCap },
      { x: xLs + 0.2 * b.thick(), y: yCap + 0.52 * CAP },
      { x: xRs, y: yBase },
    ],
    { flush: { top: yCap, bottom: yBase } },
  );
  b.serif(xRs, yCap, 'top', 'both');
  b.serif(xRs, yBase, 'bottom', 'both');
}

function L(b: LetterBuilder): void {
  const { yBase } = b.m;
  const { xR, xLs } = capBody(b, 0.62);
  capStem(b, xLs);
  const bar = b.hbar();
  b.crossbar(xLs, xR, yBase - bar / 2, { width: bar });
}

function M(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xLs, xRs } = capBody(b, 0.92);
  const tl = { x: xLs, y: yCap };
  const tr = { x: xRs, y: yCap };
  const vertex = placeApex(b, tl, cx, tr, yBase, 1, 2.2);
  b.path([{ x: xLs, y: yBase }, tl, vertex, tr, { x: xRs, y: yBase }], {
    miterLimit: 2.2,
    flush: { bottom: yBase },
    clip: { top: yCap, bottom: yBase },
  });
  b.serif(xLs, yBase, 'bottom', 'both');
  b.serif(xRs, yBase, 'bottom', 'both');
}

function N(b: LetterBuilder): void {
  const { yCap, yBase } = b.m;
  const { xLs, xRs } = capBody(b, 0.78);
  b.path(
    [
      { x: xLs, y: yBase },
      { x: xLs, y: yCap },
      { x: xRs, y: yBase },
      { x: xRs, y: yCap },
    ],
    { miterLimit: 2.4, flush: { top: yCap, bottom: yBase }, clip: { top: yCap, bottom: yBase } },
  );
  b.serif(xLs, yBase, 'bottom', 'both');
  b.serif(xLs, yCap, 'top', 'left');
  b.serif(xRs, yCap, 'top', 'both');
}

function O(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xR } = capBody(b, 0.86);
  const { cy, ry } = b.overshootY(yCap, yBase);
  ring(b, cx, cy, xR - b.thick() / 2 - cx, ry);
}

function P(b: LetterBuilder): void {
  const { yCap } = b.m;
  const { xR, xLs } = capBody(b, 0.68);
  capStem(b, xLs);
  b.flatBowl(xLs, yCap, yCap + 0.55 * CAP, xR - b.thick() / 2 - xLs, 'right', { bottom: false });
}

function Q(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xR } = capBody(b, 0.86);
  const r = xR - b.thick() / 2 - cx;
  const { cy, ry } = b.overshootY(yCap, yBase);
  ring(b, cx, cy, r, ry);
  b.diagonal(cx + 0.3 * r, cy + 0.55 * ry, cx + 1.1 * r, yBase + 0.12 * CAP, { cap: b.endCap() });
}

function R(b: LetterBuilder): void {
  const { yCap, yBase } = b.m;
  const { xR, xLs, xRs } = capBody(b, 0.74);
  const t = b.thick();
  capStem(b, xLs);
  const joint = yCap + 0.53 * CAP;
  const width = 0.92 * (xR - t / 2 - xLs);
  b.flatBowl(xLs, yCap, joint, width, 'right', { bottom: false });
  b.diagonal(xLs, joint, xRs, yBase, { flush: { bottom: yBase } });
  b.serif(xRs, yBase, 'bottom', 'both');
}

function S(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xR } = capBody(b, 0.66);
  twoBowlSpine(b, yCap, yCap + 0.46 * CAP, yBase, xR - b.thick() / 2 - cx);
}

function T(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xL, xR } = capBody(b, 0.74);
  const bar = b.hbar();
  b.crossbar(xL, xR, yCap + bar / 2, { width: bar });
  b.stem(cx, yCap + bar / 2, yBase, { serifTop: 'none' });
}

function U(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xLs, xRs } = capBody(b, 0.76);
  const cy = b.guideBottom(yBase) - 0.34 * CAP;
  b.stem(xLs, yCap, cy, { serifTop: 'both', serifBottom: 'none' });
  b.stem(xRs, yCap, cy, { serifTop: 'both', serifBottom: 'none' });
  b.arc(cx, cy, (xRs - xLs) / 2, 0.34 * CAP, PI, 0, { capStart: 'butt', capEnd: 'butt' });
  b.rule('overshoot', `bottom +${pct1(b.ob())}%`);
}

function V(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xLs, xRs } = capBody(b, 0.82);
  const line = yBase + BOTTOM_OVERSHOOT;
  const left = { x: xLs, y: yCap };
  const right = { x: xRs, y: yCap };
  const apex = placeApex(b, left, cx, right, line, 1);
  b.path([left, apex, right], { clip: { bottom: line }, flush: { top: yCap } });
  b.serif(xLs, yCap, 'top', 'both');
  b.serif(xRs, yCap, 'top', 'both');
  b.rule('overshoot', `vertex +${pct1(BOTTOM_OVERSHOOT)}% below the baseline`);
}

function W(b: LetterBuilder): void {
  const { yCap } = b.m;
  const { xLs, xRs } = capBody(b, 1.3);
  zigzag(b, yCap, xLs, xRs, 0.26, yCap + 0.1 * CAP);
  b.serif(xLs, yCap, 'top', 'both');
  b.serif(xRs, yCap, 'top', 'both');
  b.rule('overshoot', `vertices +${pct1(BOTTOM_OVERSHOOT)}% below the baseline`);
}

function X(b: LetterBuilder): void {
  const { yCap, yBase } = b.m;
  const { xLs, xRs } = capBody(b, 0.78);
  crossedDiagonals(b, xLs, xRs, yCap, yBase);
  b.serif(xLs, yCap, 'top', 'both');
  b.serif(xRs, yCap, 'top', 'both');
  b.serif(xLs, yBase, 'bottom', 'both');
  b.serif(xRs, yBase, 'bottom', 'both');
}

function Y(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xLs, xRs } = capBody(b, 0.8);
  const fork = yCap + 0.5 * CAP;
  b.path(
    [
      { x: xLs, y: yCap },
      { x: cx, y: fork },
      { x: xRs, y: yCap },
    ],
    { miterLimit: 2.2, flush: { top: yCap } },
  );
  b.stem(cx, fork - 0.2 * b.thick(), yBase, { serifTop: 'none' });
  b.serif(xLs, yCap, 'top', 'both');
  b.serif(xRs, yCap, 'top', 'both');
}

function Z(b: LetterBuilder): void {
  const { yCap, yBase } = b.m;
  const { xL, xR } = capBody(b, 0.7);
  barDiagonalFrame(b, xL, xR, yCap, yBase);
}

export const CAPITAL_RECIPES: Record<string, Recipe> = {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};
