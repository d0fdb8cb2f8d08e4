// Figure recipes, 0–9, drawn on the cap height.
import type { LetterBuilder } from '../builder';
import { ring } from './lower';
import { CAP, capBody, pct1, twoBowlAperture, type Recipe } from './shared';

const PI = Math.PI;
/** Angle candidates for the figure 2's turn into its tail: 2π … 2.3π in steps of 0.01π. */
const TWO_TURN_STEPS = 31;

function zero(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xR } = capBody(b, 0.62);
  const { cy, ry } = b.overshootY(yCap, yBase);
  ring(b, cx, cy, xR - b.thick() / 2 - cx, ry);
}

function one(b: LetterBuilder): void {
  const { yCap, yBase, U, cx } = b.m;
  const sx = cx + 0.06 * U;
  b.stem(sx, yCap, yBase, { serifTop: 'none' });
  b.diagonal(sx, yCap, cx - 0.24 * U, yCap + 0.26 * CAP, {
    scale: 0.9,
    flush: { top: yCap },
    clip: { right: sx + b.nib(PI / 2) / 2 },
  });
}

function two(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xL, xR, w } = capBody(b, 0.66);
  const t = b.thick();
  const bar = b.hbar();
  const cy = b.guideTop(yCap) + 0.3 * CAP;
  const rx = w / 2 - t / 2;
  const ry = 0.3 * CAP;
  const target = { x: xL + 0.4 * t, y: yBase - 0.7 * bar };
  // The turn whose tangent points most nearly at the tail's end.
  let best = 2 * PI;
  let bestCos = -Infinity;
  for (let k = 0; k < TWO_TURN_STEPS; k++) {
    const a = 2 * PI + k * 0.01 * PI;
    const p0 = b.superPoint(cx, cy, rx, ry, a - 1e-4);
    const p1 = b.superPoint(cx, cy, rx, ry, a + 1e-4);
    const tx = p1.x - p0.x;
    const ty = p1.y - p0.y;
    const dx = target.x - p1.x;
    const dy = target.y - p1.y;
    const cos = (tx * dx + ty * dy) / ((Math.hypot(tx, ty) || 1) * (Math.hypot(dx, dy) || 1));
    if (cos > bestCos) {
      bestCos = cos;
      best = a;
    }
  }
  b.arc(cx, cy, rx, ry, 1.06 * PI, best, {
    tail: [target],
    capStart: b.endCap(),
    capEnd: 'butt',
    clip: { left: xL, bottom: yBase },
  });
  b.crossbar(xL, xR, yBase - bar / 2, { width: bar });
  b.rule('overshoot', `top +${pct1(b.ot())}%`);
}

function three(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xR } = capBody(b, 0.66);
  const r = xR - b.thick() / 2 - cx;
  const joint = yCap + 0.47 * CAP;
  const inset = b.inset();
  const upper = b.overshootY(yCap, joint + inset, { top: true, bottom: false });
  const lower = b.overshootY(joint - inset, yBase, { top: false, bottom: true });
  const open = Math.max(0.12 * PI, Math.min(0.42 * PI, twoBowlAperture(b, Math.min(upper.ry, lower.ry))));
  const ccx = cx - 0.1 * r;
  b.arcChain(
    [
      { cx: ccx, cy: upper.cy, rx: 0.92 * r, ry: upper.ry, a0: PI + open, a1: 2.5 * PI },
      { cx: ccx, cy: lower.cy, rx: 1.02 * r, ry: lower.ry, a0: -PI / 2, a1: PI - open },
    ],
    { capStart: b.endCap(), capEnd: b.endCap() },
  );
}

function four(b: LetterBuilder): void {
  const { yCap, yBase } = b.m;
  const { xL, xR, xRs } = capBody(b, 0.76);
  const t = b.thick();
  const sx = xL + 0.68 * (xR - xL);
  const barY = yBase - 0.3 * CAP;
  b.stem(sx, yCap, yBase, { serifTop: 'none' });
  b.diagonal(sx, yCap + 0.2 * t, xL + 0.3 * t, barY, { cap: 'butt', clip: { top: yCap } });
  b.crossbar(xL, xRs + 0.4 * t, barY);
}

function five(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xR, w } = capBody(b, 0.66);
  const t = b.thick();
  const bar = b.hbar();
  const { cy, ry } = b.overshootY(yCap + 0.44 * CAP, yBase, { top: false, bottom: true });
  const rx = w / 2 - 0.2 * t;
  const start = b.superPoint(cx, cy, rx, ry, 1.4 * PI);
  const barY = yCap + bar / 2;
  b.crossbar(start.x, xR - 0.2 * t, barY, { width: bar, cap: 'butt' });
  b.arc(cx, cy, rx, ry, 1.4 * PI, 2.88 * PI, {
    lead: [{ x: start.x, y: yCap }],
    capStart: 'butt',
    capEnd: b.endCap(),
    clip: { top: yCap },
  });
}

function six(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xR } = capBody(b, 0.68);
  const r = xR - b.thick() / 2 - cx;
  const { cy, ry } = b.overshootY(yCap + 0.42 * CAP, yBase, { top: false, bottom: true });
  ring(b, cx, cy, r, ry);
  const top = b.guideTop(yCap);
  b.arc(cx, cy, r, cy - top, -0.28 * PI, -1.02 * PI, { thinEnd: true, capStart: b.endCap(), capEnd: 'butt' });
  b.rule('overshoot', `top +${pct1(b.ot())}%`);
}

function seven(b: LetterBuilder): void {
  const { yCap, yBase } = b.m;
  const { xL, xR } = capBody(b, 0.66);
  const bar = b.hbar();
  b.crossbar(xL, xR, yCap + bar / 2, { width: bar });
  b.diagonal(xR - 0.3 * bar, yCap + 0.7 * bar, xL + 0.32 * (xR - xL), yBase, {
    flush: { bottom: yBase },
    clip: { top: yCap, right: xR },
  });
}

function eight(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xR } = capBody(b, 0.66);
  const r = xR - b.thick() / 2 - cx;
  const joint = yCap + 0.46 * CAP;
  const inset = b.inset();
  const upper = b.overshootY(yCap, joint + inset, { top: true, bottom: false });
  const lower = b.overshootY(joint - inset, yBase, { top: false, bottom: true });
  ring(b, cx, upper.cy, 0.86 * r, upper.ry);
  ring(b, cx, lower.cy, r, lower.ry);
}

function nine(b: LetterBuilder): void {
  const { yCap, yBase, cx } = b.m;
  const { xR } = capBody(b, 0.68);
  const r = xR - b.thick() / 2 - cx;
  const { cy, ry } = b.overshootY(yCap, yCap + 0.58 * CAP, { top: true, bottom: false });
  ring(b, cx, cy, r, ry);
  const bottom = b.guideBottom(yBase);
  b.arc(cx, cy, r, bottom - cy, 0.72 * PI, 0.02 * PI, { thinEnd: true, capStart: b.endCap(), capEnd: 'butt' });
  b.rule('overshoot', `bottom +${pct1(b.ob())}%`);
}

export const FIGURE_RECIPES: Record<string, Recipe> = {
  '0': zero, '1': one, '2': two, '3': three, '4': four, '5': five, '6': six, '7': seven, '8': eight, '9': nine,
};
