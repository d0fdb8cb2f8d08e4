// Punctuation and symbol recipes. Their sizes follow the stem so marks darken with the letters.
import type { LetterBuilder } from '../builder';
import { CAPITAL_RECIPES } from './capitals';
import { CAP, type Recipe } from './shared';

const PI = Math.PI;

const dotSize = (b: LetterBuilder) => 1.05 * b.thick();

/** Centre of a dot that sits on the line y. */
const onLine = (b: LetterBuilder, y: number) => y - dotSize(b) / 2 + 0.5 * b.ob();

function comma(b: LetterBuilder, x: number, y: number, turned = false): void {
  const d = dotSize(b);
  const s = turned ? -1 : 1;
  b.dot(x, y);
  b.path(
    [
      { x: x + s * 0.3 * d, y: y + s * 0.1 * d },
      { x: x - s * 0.35 * d, y: y + s * 1.35 * d },
    ],
    { widths: [0.62 * d, 0.2 * d], cap: 'round' },
  );
}

function straightQuote(b: LetterBuilder, x: number): void {
  const t = b.thick();
  const { yCap } = b.m;
  b.path(
    [
      { x, y: yCap },
      { x, y: yCap + 0.27 * CAP },
    ],
    { widths: [0.9 * t, 0.55 * t], flush: { top: yCap } },
  );
}

function bar(b: LetterBuilder, x1: number, x2: number, y: number): void {
  b.crossbar(x1, x2, y, { width: 0.82 * b.thick(), cap: b.endCap() });
}

const mathAxis = (b: LetterBuilder) => b.m.yBase - 0.47 * b.m.xh;

/** A tall stroke ending above a baseline dot, for ! and ?. */
const aboveDot = (b: LetterBuilder) => b.m.yBase - 1.9 * dotSize(b);

function paren(b: LetterBuilder, side: 1 | -1): void {
  const { yCap, yDesc, U, cx } = b.m;
  const c = 0.24 * U;
  const top = yCap - 0.03;
  const cy = (top + yDesc) / 2;
  // The ends land on the top and bottom of the span whatever the curve's squareness.
  const reach = Math.abs(Math.sin(0.34 * PI)) ** (2 / b.exponent());
  const ry = (cy - top) / reach;
  if (side === 1) b.arc(cx + 0.55 * c, cy, c, ry, 0.66 * PI, 1.34 * PI, { capStart: b.endCap(), capEnd: b.endCap(), clip: { top, bottom: yDesc } });
  else b.arc(cx - 0.55 * c, cy, c, ry, -0.34 * PI, 0.34 * PI, { capStart: b.endCap(), capEnd: b.endCap(), clip: { top, bottom: yDesc } });
}

export const MARK_RECIPES: Record<string, Recipe> = {
  '.': (b) => b.dot(b.m.cx, onLine(b, b.m.yBase)),
  ',': (b) => comma(b, b.m.cx, onLine(b, b.m.yBase)),
  ':': (b) => {
    b.dot(b.m.cx, onLine(b, b.m.yBase));
    b.dot(b.m.cx, b.m.yX + dotSize(b) / 2);
  },
  ';': (b) => {
    comma(b, b.m.cx, onLine(b, b.m.yBase));
    b.dot(b.m.cx, b.m.yX + dotSize(b) / 2);
  },
  '!': (b) => {
    const t = b.thick();
    const { yCap, cx } = b.m;
    b.path(
      [
        { x: cx, y: yCap },
        { x: cx, y: aboveDot(b) },
      ],
      { widths: [t, 0.7 * t], flush: { top: yCap } },
    );
    b.dot(cx, onLine(b, b.m.yBase));
  },
  '?': (b) => {
    const { yCap, U, cx } = b.m;
    b.arc(cx, b.guideTop(yCap) + 0.2 * CAP, 0.2 * U, 0.2 * CAP, 0.9 * PI, 2.5 * PI, {
      tail: [{ x: cx, y: aboveDot(b) }],
      capStart: b.endCap(),
      capEnd: b.endCap(),
    });
    b.dot(cx, onLine(b, b.m.yBase));
  },
  '-': (b) => bar(b, b.m.cx - 0.3 * b.m.u, b.m.cx + 0.3 * b.m.u, mathAxis(b)),
  '–': (b) => bar(b, b.m.cx - 0.2, b.m.cx + 0.2, mathAxis(b)),
  '—': (b) => bar(b, b.m.cx - 0.44, b.m.cx + 0.44, mathAxis(b)),
  "'": (b) => straightQuote(b, b.m.cx),
  '"': (b) => {
    const d = dotSize(b);
    straightQuote(b, b.m.cx - 0.75 * d);
    straightQuote(b, b.m.cx + 0.75 * d);
  },
  '’': (b) => comma(b, b.m.cx, b.m.yCap + dotSize(b) / 2),
  '‘': (b) => comma(b, b.m.cx, b.m.yCap + 0.24 * CAP - dotSize(b) / 2, true),
  '”': (b) => {
    const d = dotSize(b);
    comma(b, b.m.cx - 0.8 * d, b.m.yCap + d / 2);
    comma(b, b.m.cx + 0.8 * d, b.m.yCap + d / 2);
  },
  '“': (b) => {
    const d = dotSize(b);
    const y = b.m.yCap + 0.24 * CAP - d / 2;
    comma(b, b.m.cx - 0.8 * d, y, true);
    comma(b, b.m.cx + 0.8 * d, y, true);
  },
  '(': (b) => paren(b, 1),
  ')': (b) => paren(b, -1),
  '/': (b) => {
    const { yCap, yDesc, U, cx } = b.m;
    b.diagonal(cx - 0.17 * U, yDesc - 0.02, cx + 0.17 * U, yCap - 0.02, { cap: b.endCap() });
  },
  '+': (b) => {
    const { U, cx } = b.m;
    const y = mathAxis(b);
    const w = 0.82 * b.thick();
    bar(b, cx - 0.34 * U, cx + 0.34 * U, y);
    b.path(
      [
        { x: cx, y: y - 0.34 * U },
        { x: cx, y: y + 0.34 * U },
      ],
      { widths: [w, w], role: 'stem' },
    );
  },
  '=': (b) => {
    const { U, cx, xh } = b.m;
    const y = mathAxis(b);
    const gap = Math.max(0.16 * xh, 0.95 * b.thick());
    bar(b, cx - 0.34 * U, cx + 0.34 * U, y - gap);
    bar(b, cx - 0.34 * U, cx + 0.34 * U, y + gap);
  },
  '*': (b) => {
    const { yCap, cx } = b.m;
    const t = b.thick();
    const len = 0.15 * CAP;
    const cy = yCap + 1.02 * len;
    for (let k = 0; k < 5; k++) {
      const a = -PI / 2 + (k * 2 * PI) / 5;
      b.path(
        [
          { x: cx, y: cy },
          { x: cx + len * Math.cos(a), y: cy + len * Math.sin(a) },
        ],
        { widths: [0.6 * t, 0.5 * t] },
      );
    }
  },
  '…': (b) => {
    const d = dotSize(b);
    const y = onLine(b, b.m.yBase);
    for (const x of [b.m.cx - 2.4 * d, b.m.cx, b.m.cx + 2.4 * d]) b.dot(x, y);
  },
  $: (b) => {
    CAPITAL_RECIPES.S(b);
    const { yCap, yBase, cx } = b.m;
    b.push({
      points: [
        { x: cx, y: yCap - 0.045 },
        { x: cx, y: yBase + 0.045 },
      ],
      size: b.thin(),
      cap: 'butt',
      role: 'stem',
    });
  },
};
