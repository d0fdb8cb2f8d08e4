// How the stage writes its numbers, and the words and snap marks each control offers.
import { signed } from '../kit/names';
import type { FontAxis } from '../library/uiFont';

export type Control = 'tracking' | 'leading' | { axis: FontAxis };

export const TRACKING_RANGE = { min: -0.08, max: 0.16, step: 0.005 } as const;
export const LEADING_RANGE = { min: 0.85, max: 2, step: 0.05 } as const;
export const DEFAULT_LEADING = 1.18;

export function formatTracking(v: number): string {
  return `${signed(v, 3)}em`;
}

export function formatLeading(v: number): string {
  return v.toFixed(2);
}

/** Integers when within 0.01 of one, else two decimals. */
export function formatNumber(v: number): string {
  const r = Math.round(v);
  return Math.abs(v - r) <= 0.01 ? String(r) : v.toFixed(2);
}

export function formatAxisValue(tag: string, v: number): string {
  return tag === 'slnt' ? `${v.toFixed(1)}°` : formatNumber(v);
}

const INTEGER_AXES = new Set(['wght', 'wdth', 'opsz', 'GRAD']);

export function axisStep(axis: Pick<FontAxis, 'tag' | 'min' | 'max'>): number {
  if (INTEGER_AXES.has(axis.tag)) return 1;
  if (axis.tag === 'slnt') return 0.5;
  const r = (axis.max - axis.min) / 100;
  if (r >= 10) return 10;
  if (r >= 1) return 1;
  if (r >= 0.1) return 0.1;
  return 0.01;
}

export interface Tick {
  value: number;
  label: string;
}

const TRACKING_TICKS: Tick[] = [
  { value: -0.04, label: 'poster tight' },
  { value: 0, label: 'default' },
  { value: 0.04, label: 'label' },
  { value: 0.08, label: 'caps' },
];

const LEADING_TICKS: Tick[] = [
  { value: 1.05, label: 'display' },
  { value: 1.18, label: 'headline' },
  { value: 1.4, label: 'body' },
  { value: 1.6, label: 'literary' },
];

const NAMED_AXIS_TICKS: Record<string, Tick[]> = {
  wght: [
    { value: 100, label: 'thin' },
    { value: 300, label: 'light' },
    { value: 400, label: 'regular' },
    { value: 600, label: 'semibold' },
    { value: 700, label: 'bold' },
    { value: 900, label: 'black' },
  ],
  wdth: [
    { value: 75, label: 'condensed' },
    { value: 100, label: 'normal' },
    { value: 125, label: 'extended' },
  ],
  opsz: [
    { value: 8, label: 'caption' },
    { value: 14, label: 'text' },
    { value: 24, label: 'subhead' },
    { value: 60, label: 'display' },
    { value: 144, label: 'poster' },
  ],
};

function inside(axis: FontAxis, ticks: Tick[]): Tick[] {
  return ticks.filter((t) => t.value >= axis.min && t.value <= axis.max);
}

export function ticksFor(control: Control): Tick[] {
  if (control === 'tracking') return TRACKING_TICKS;
  if (control === 'leading') return LEADING_TICKS;
  const { axis } = control;
  const named = NAMED_AXIS_TICKS[axis.tag];
  if (named) return inside(axis, named);
  if (axis.tag === 'slnt') {
    const ticks = inside(axis, [
      { value: axis.min, label: `${formatNumber(axis.min)}°` },
      { value: 0, label: 'upright' },
      { value: axis.max, label: `${formatNumber(axis.max)}°` },
    ]);
    return ticks.filter((t, i) => ticks.findIndex((o) => o.value === t.value) === i);
  }
  return [
    { value: axis.min, label: 'min' },
    { value: axis.default, label: 'default' },
    { value: axis.max, label: 'max' },
  ];
}

type Band = [test: (v: number) => boolean, text: string];

function firstBand(bands: Band[], v: number, otherwise: string): string {
  return bands.find(([test]) => test(v))?.[1] ?? otherwise;
}

const below = (limit: number) => (v: number) => v < limit;

/** The one sentence above an open slider: what this value does to the type. */
export function voiceLine(control: Control, v: number): string {
  if (control === 'tracking') {
    return firstBand(
      [
        [below(-0.04), 'very tight. words bleed into one shape, body legibility breaks.'],
        [below(-0.01), 'poster tight. dense, assertive. display only.'],
        [(x) => x <= 0.01, "default. the typeface's intended kerning."],
        [below(0.04), 'loose. label spacing, room to breathe.'],
        [below(0.08), 'caps spacing. set headlines, restraint.'],
      ],
      v,
      'wide. monumental. lowercase here disintegrates word recognition.',
    );
  }
  if (control === 'leading') {
    return firstBand(
      [
        [below(1.05), 'very tight. display only. body here, lines collide and reading breaks.'],
        [below(1.2), 'tight display. headlines and titles. too tight for paragraphs.'],
        [below(1.36), 'moderate. headline body, subheads. body copy still feels close.'],
        [below(1.5), 'comfortable body. the working zone for paragraphs.'],
        [below(1.7), 'generous. airy literary. long-form essays breathe here.'],
      ],
      v,
      'very loose. poetry, whitespace-heavy editorial.',
    );
  }
  const { axis } = control;
  switch (axis.tag) {
    case 'wght':
      return firstBand(
        [
          [below(200), 'thin. delicate, hairline.'],
          [below(350), 'light. airy, editorial body.'],
          [below(500), 'regular. the typeface at home.'],
          [below(650), 'medium. confident body, headlines.'],
          [below(800), 'bold. assertive, brand voice.'],
        ],
        v,
        'black. monumental, all caps territory.',
      );
    case 'wdth':
      return firstBand(
        [
          [below(90), 'condensed. dense, posters and headlines.'],
          [below(110), 'normal. the typeface at its drawn width.'],
        ],
        v,
        'extended. expansive, sparse layouts.',
      );
    case 'opsz':
      return firstBand(
        [
          [below(12), 'caption. fine print, footnotes.'],
          [below(20), 'text. body sizes.'],
          [below(36), 'subhead. titles, intros.'],
          [below(100), 'display. headlines, drama.'],
        ],
        v,
        'poster. monumental, large surfaces.',
      );
    case 'slnt':
      if (v < -1) return 'forward slant. oblique, geometric. for true italic shapes, pick the italic style.';
      if (Math.abs(v) <= 1) return 'upright. roman.';
      return 'reverse slant. unusual, deliberate.';
    default: {
      const name = axis.name || axis.tag;
      const span = axis.max - axis.min;
      const p = span > 0 ? ((v - axis.min) / span) * 100 : 50;
      if (p < 20) return `${name}: low end of the range.`;
      if (p < 80) return `${name}: middle of the range.`;
      return `${name}: high end of the range.`;
    }
  }
}
