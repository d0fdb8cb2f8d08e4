// The dial catalogue: ranges, steps, labels and the explanations shown beside each dial, plus the
// clamping that keeps every value the geometry sees inside its range.
import { WORK_AREA, type DialKey, type GlyphParams, type Metrics, type Terminal } from '../types';

export interface DialSpec {
  key: DialKey;
  min: number;
  max: number;
  step: number;
  fineStep: number;
  label: string;
  /** Empty when the dial has no unit. */
  unit: string;
  defaultValue: number;
  explanation: string;
}

export const DIALS: readonly DialSpec[] = [
  {
    key: 'xHeight', min: 0.42, max: 0.82, step: 0.04, fineStep: 0.005, label: 'x-height', unit: '× cap', defaultValue: 0.58,
    explanation: 'How tall the lowercase is against the capitals. Taller reads bigger at small sizes; shorter gives ascenders room to breathe.',
  },
  {
    key: 'weight', min: 0.035, max: 0.24, step: 0.02, fineStep: 0.0025, label: 'weight', unit: 'em', defaultValue: 0.1,
    explanation: 'The width of the main stem. Weight sets the colour of a page: light is airy, bold is loud. Everything else scales from this one stroke.',
  },
  {
    key: 'contrast', min: 1, max: 10, step: 0.35, fineStep: 0.05, label: 'contrast', unit: ':1', defaultValue: 1.35,
    explanation: 'How much thinner the thin strokes are than the thick. 1 is monoline like a marker; 4 is a Didone with hairlines. Contrast comes from the broad-nib pen and is where elegance lives.',
  },
  {
    key: 'penAngle', min: 0, max: 45, step: 8, fineStep: 1, label: 'stress', unit: '°', defaultValue: 18,
    explanation: "The angle of the imaginary pen. 0 puts the thick parts of an o straight up and down (modern). Around 20 tilts them, the way a hand-held nib does (humanist, old-style). It is the single biggest signal of a typeface's era.",
  },
  {
    key: 'width', min: 0.65, max: 1.4, step: 0.08, fineStep: 0.01, label: 'width', unit: '×', defaultValue: 1,
    explanation: 'How wide the letters are for their height. Condensed fits more per line and feels urgent; extended feels expensive and slow.',
  },
  {
    key: 'roundness', min: 0, max: 1, step: 0.15, fineStep: 0.01, label: 'roundness', unit: '', defaultValue: 0.78,
    explanation: 'Whether curves are true circles or lean square. Circular feels geometric and friendly; squarer curves feel engineered and hold up at small sizes.',
  },
  {
    key: 'slant', min: 0, max: 22, step: 5, fineStep: 0.5, label: 'slant', unit: '°', defaultValue: 0,
    explanation: 'Italic angle. A true italic changes the letter shapes too; this is the oblique half of that, the lean.',
  },
  {
    key: 'aperture', min: 0, max: 1, step: 0.15, fineStep: 0.01, label: 'aperture', unit: '', defaultValue: 0.7,
    explanation: 'How far the open letters (c, e, a, s) stay open. Open apertures keep letters distinct at small sizes and on screens; closed apertures feel tighter and more formal.',
  },
  {
    key: 'serifSize', min: 0, max: 1, step: 0.15, fineStep: 0.01, label: 'serif size', unit: '', defaultValue: 0.5,
    explanation: 'How long the serifs reach. Longer serifs guide the eye along a line of text; shorter ones feel crisp and contemporary.',
  },
];

export const DIAL_KEYS: readonly DialKey[] = DIALS.map((d) => d.key);

export function dialSpec(key: DialKey): DialSpec {
  return DIALS.find((d) => d.key === key)!;
}

export function isDialKey(key: string): key is DialKey {
  return (DIAL_KEYS as readonly string[]).includes(key);
}

export interface TerminalSpec {
  id: Terminal;
  explanation: string;
}

export const TERMINALS: readonly TerminalSpec[] = [
  { id: 'flat', explanation: 'Strokes end square. The sans-serif default: clean, direct.' },
  { id: 'round', explanation: 'Strokes end in a half circle. Friendly, soft, and forgiving on screens.' },
  { id: 'serif', explanation: 'Small feet and heads on the stems. They anchor letters to the line and guide reading.' },
  { id: 'slab', explanation: 'Heavy, unbracketed serifs as thick as the stems. Sturdy, industrial, unmissable.' },
];

export function isTerminal(value: unknown): value is Terminal {
  return TERMINALS.some((t) => t.id === value);
}

/** The default parameter set: the values of the first preset. */
export const DEFAULT_PARAMS: Readonly<GlyphParams> = Object.freeze({
  ...(Object.fromEntries(DIALS.map((d) => [d.key, d.defaultValue])) as Record<DialKey, number>),
  terminal: 'flat' as Terminal,
});

export function clampDial(key: DialKey, value: unknown): number {
  const spec = dialSpec(key);
  if (typeof value !== 'number' || !Number.isFinite(value)) return spec.defaultValue;
  return Math.min(spec.max, Math.max(spec.min, value));
}

/** A complete parameter set whose every dial lies in range; missing or non-finite values take the default. */
export function clampParams(params: Partial<Record<keyof GlyphParams, unknown>> | null | undefined): GlyphParams {
  const source = params ?? {};
  const out = {} as GlyphParams;
  for (const key of DIAL_KEYS) out[key] = clampDial(key, source[key]);
  out.terminal = isTerminal(source.terminal) ? source.terminal : 'flat';
  return out;
}

/** Guides and unit widths for one (clamped) parameter set. */
export function metricsFor(p: GlyphParams): Metrics {
  const xh = WORK_AREA.capHeight * p.xHeight;
  return {
    xh,
    yX: WORK_AREA.yBase - xh,
    yCap: WORK_AREA.yCap,
    yAsc: WORK_AREA.yAsc,
    yBase: WORK_AREA.yBase,
    yDesc: WORK_AREA.yDesc,
    u: xh * p.width,
    U: WORK_AREA.capHeight * p.width,
    cx: WORK_AREA.cx,
  };
}

/** The value as the studio displays it beside its dial. */
export function formatParam(key: DialKey, value: number): string {
  switch (key) {
    case 'xHeight':
    case 'width':
    case 'roundness':
    case 'aperture':
    case 'serifSize':
      return `${Math.round(value * 100)}%`;
    case 'weight':
      return `${(value * 100).toFixed(1)}% em`;
    case 'contrast':
      return `${value.toFixed(2)}:1`;
    case 'penAngle':
      return `${Math.round(value)}°`;
    case 'slant':
      return `${value.toFixed(1)}°`;
  }
}
