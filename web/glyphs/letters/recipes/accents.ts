// Accent marks and the accented letters built from a base recipe plus one mark.
import type { LetterBuilder } from '../builder';
import { CAPITAL_RECIPES } from './capitals';
import { LOWER_RECIPES } from './lower';
import { CAP, type Recipe } from './shared';

export type AccentName = 'acute' | 'grave' | 'circumflex' | 'caron' | 'dieresis' | 'tilde' | 'ring' | 'cedilla';

/** Where an accent sits: its bottom line, its height and its half-width. */
interface AccentBox {
  bottom: number;
  h: number;
  half: number;
}

function accentBox(b: LetterBuilder, capital: boolean): AccentBox {
  const { yCap, yX, xh, U, u } = b.m;
  return capital
    ? { bottom: yCap - 0.022, h: 0.13 * CAP, half: 0.16 * U }
    : { bottom: yX - Math.max(0.03, 0.12 * xh), h: 0.17 * CAP, half: 0.24 * u };
}

const TILDE_POINTS = 15;
const RING_POINTS = 40;

const ACCENTS: Record<AccentName, (b: LetterBuilder, box: AccentBox) => void> = {
  acute: (b, { bottom, h, half }) => {
    const t = b.thick();
    const cx = b.m.cx;
    b.path(
      [
        { x: cx - 0.4 * half, y: bottom },
        { x: cx + 0.6 * half, y: bottom - h },
      ],
      { widths: [0.45 * t, 0.85 * t] },
    );
  },
  grave: (b, { bottom, h, half }) => {
    const t = b.thick();
    const cx = b.m.cx;
    b.path(
      [
        { x: cx + 0.4 * half, y: bottom },
        { x: cx - 0.6 * half, y: bottom - h },
      ],
      { widths: [0.45 * t, 0.85 * t] },
    );
  },
  circumflex: (b, { bottom, h, half }) => {
    const w = 0.62 * b.thick();
    const cx = b.m.cx;
    b.path(
      [
        { x: cx - half, y: bottom },
        { x: cx, y: bottom - h },
        { x: cx + half, y: bottom },
      ],
      { widths: [w, w, w] },
    );
  },
  caron: (b, { bottom, h, half }) => {
    const w = 0.62 * b.thick();
    const cx = b.m.cx;
    b.path(
      [
        { x: cx - half, y: bottom - h },
        { x: cx, y: bottom },
        { x: cx + half, y: bottom - h },
      ],
      { widths: [w, w, w] },
    );
  },
  dieresis: (b, { bottom, half }) => {
    const y = bottom - (1.05 * b.thick()) / 2;
    b.dot(b.m.cx - 0.85 * half, y);
    b.dot(b.m.cx + 0.85 * half, y);
  },
  tilde: (b, { bottom, h, half }) => {
    const w = 0.55 * b.thick();
    const cx = b.m.cx;
    const points = Array.from({ length: TILDE_POINTS }, (_, i) => {
      const t = i / (TILDE_POINTS - 1);
      return { x: cx - 1.05 * half + 2.1 * half * t, y: bottom - 0.45 * h - Math.sin(2 * Math.PI * t) * 0.24 * h };
    });
    b.path(points, { widths: points.map(() => w), miterLimit: 1.2 });
  },
  ring: (b, { bottom, h }) => {
    const r = 0.42 * h;
    // A ring drawn at stem weight would fill its own hole: it takes the tilde's pen, and never
    // more than keeps a hole of 40% of its radius (thinner than an arc's floor allows, so it is
    // drawn as a closed path of its own widths).
    const w = Math.min(0.55 * b.thick(), 1.2 * r);
    const cy = bottom - r;
    const points = Array.from({ length: RING_POINTS + 1 }, (_, i) =>
      b.superPoint(b.m.cx, cy, r, r, -Math.PI / 2 + (2 * Math.PI * (i % RING_POINTS)) / RING_POINTS),
    );
    b.path(points, { widths: points.map(() => w), role: 'curve' });
  },
  cedilla: (b) => {
    const { cx, yBase } = b.m;
    const offsets: Array<[number, number]> = [
      [0, -0.01],
      [0.004, 0.034],
      [0.036, 0.05],
      [0.03, 0.082],
      [-0.034, 0.09],
    ];
    const w = 1.1 * b.thin();
    b.path(
      offsets.map(([dx, dy]) => ({ x: cx + dx, y: yBase + dy })),
      { widths: offsets.map(() => w), miterLimit: 1.2 },
    );
  },
};

/** The dotless i: a stem over the x-height. */
export const dotlessI: Recipe = (b) => b.stem(b.m.cx, b.m.yX, b.m.yBase);

/** Accented letters, in the order the studio lists them: the letters, their base and their marks. */
export const ACCENTED_SETS: ReadonlyArray<{ letters: string; base: string; accents: AccentName[] }> = [
  { letters: 'àáâãäå', base: 'a', accents: ['grave', 'acute', 'circumflex', 'tilde', 'dieresis', 'ring'] },
  { letters: 'èéêë', base: 'e', accents: ['grave', 'acute', 'circumflex', 'dieresis'] },
  { letters: 'ìíîï', base: 'ı', accents: ['grave', 'acute', 'circumflex', 'dieresis'] },
  { letters: 'òóôõö', base: 'o', accents: ['grave', 'acute', 'circumflex', 'tilde', 'dieresis'] },
  { letters: 'ùúûü', base: 'u', accents: ['grave', 'acute', 'circumflex', 'dieresis'] },
  { letters: 'ñ', base: 'n', accents: ['tilde'] },
  { letters: 'ç', base: 'c', accents: ['cedilla'] },
  { letters: 'ýÿ', base: 'y', accents: ['acute', 'dieresis'] },
  { letters: 'š', base: 's', accents: ['caron'] },
  { letters: 'ž', base: 'z', accents: ['caron'] },
  { letters: 'ÀÁÂÃÄÅ', base: 'A', accents: ['grave', 'acute', 'circumflex', 'tilde', 'dieresis', 'ring'] },
  { letters: 'ÈÉÊË', base: 'E', accents: ['grave', 'acute', 'circumflex', 'dieresis'] },
  { letters: 'ÌÍÎÏ', base: 'I', accents: ['grave', 'acute', 'circumflex', 'dieresis'] },
  { letters: 'ÒÓÔÕÖ', base: 'O', accents: ['grave', 'acute', 'circumflex', 'tilde', 'dieresis'] },
  { letters: 'ÙÚÛÜ', base: 'U', accents: ['grave', 'acute', 'circumflex', 'dieresis'] },
  { letters: 'Ñ', base: 'N', accents: ['tilde'] },
  { letters: 'Ç', base: 'C', accents: ['cedilla'] },
  { letters: 'Ý', base: 'Y', accents: ['acute'] },
  { letters: 'Š', base: 'S', accents: ['caron'] },
  { letters: 'Ž', base: 'Z', accents: ['caron'] },
];

function baseRecipe(base: string): Recipe {
  if (base === 'ı') return dotlessI;
  return LOWER_RECIPES[base] ?? CAPITAL_RECIPES[base];
}

/**
 * How far an accent's ink reaches below its pen line. Accents are raised by this much so that
 * their ink, not the middle of their stroke, rests on the accent line: at heavy weights a mark
 * drawn on its centre line would sink into the apex of A or the top of a.
 */
function inkBelow(b: LetterBuilder, accent: AccentName, box: AccentBox): number {
  const t = b.thick();
  switch (accent) {
    case 'acute':
    case 'grave':
      return 0.225 * t;
    case 'circumflex':
      return 0.31 * t;
    case 'caron':
      // The point of the mitred vertex runs up to 1.6 half-widths past it.
      return 1.6 * 0.31 * t;
    case 'tilde':
      return Math.max(0, 0.275 * t - 0.21 * box.h);
    case 'ring':
      return Math.min(0.55 * t, 1.2 * 0.42 * box.h) / 2;
    case 'dieresis':
    case 'cedilla':
      return 0;
  }
}

/** One entry per accented letter: the base recipe followed by its mark. */
export function accentedRecipes(): Array<[string, Recipe]> {
  const entries: Array<[string, Recipe]> = [];
  for (const set of ACCENTED_SETS) {
    const base = baseRecipe(set.base);
    const capital = set.base !== set.base.toLowerCase();
    [...set.letters].forEach((letter, i) => {
      const name = set.accents[i];
      entries.push([
        letter,
        (b) => {
          base(b);
          const box = accentBox(b, capital);
          ACCENTS[name](b, { ...box, bottom: box.bottom - inkBelow(b, name, box) });
        },
      ]);
    });
  }
  return entries;
}
