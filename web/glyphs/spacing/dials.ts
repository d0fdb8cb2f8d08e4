// The three spacing dials of a design: how loose letters sit, how hard facing pairs are pulled
// together, and the line spacing.

export type SpacingKey = 'sidebearing' | 'kerning' | 'leading';

export interface SpacingDials {
  /** The white on each side of a letter, in ems (work-area units). */
  sidebearing: number;
  /** 0…1: how much of the optical gap between facing shapes is closed. */
  kerning: number;
  /** Line spacing as a multiple of the em. */
  leading: number;
}

export interface SpacingDialSpec {
  key: SpacingKey;
  label: string;
  unit: string;
  min: number;
  max: number;
  step: number;
  fine: number;
  default: number;
  explanation: string;
}

export const SPACING_DIALS: readonly SpacingDialSpec[] = [
  {
    key: 'sidebearing',
    label: 'fit',
    unit: 'em',
    min: 0.01,
    max: 0.14,
    step: 0.01,
    fine: 0.002,
    default: 0.06,
    explanation:
      'The white on each side of every letter. Tight fit sets dense, dark text; loose fit lets small sizes breathe.',
  },
  {
    key: 'kerning',
    label: 'kerning',
    unit: '',
    min: 0,
    max: 1,
    step: 0.1,
    fine: 0.02,
    default: 0.7,
    explanation:
      'How far pairs that face each other with slopes and curves (AV, To, rn) are pulled together so their white matches the white between two straight sides.',
  },
  {
    key: 'leading',
    label: 'leading',
    unit: '×',
    min: 0.9,
    max: 2,
    step: 0.05,
    fine: 0.01,
    default: 1.25,
    explanation: 'Line spacing as a multiple of the em. Long lines and dark faces want more; short lines and light faces less.',
  },
];

export const DEFAULT_SPACING: Readonly<SpacingDials> = Object.freeze({ sidebearing: 0.06, kerning: 0.7, leading: 1.25 });

/** Each value that is a finite number, clamped to its dial's range; anything else the default. */
export function normaliseSpacing(record: unknown): SpacingDials {
  const source = record && typeof record === 'object' ? (record as Record<string, unknown>) : {};
  const out = { ...DEFAULT_SPACING };
  for (const dial of SPACING_DIALS) {
    const value = source[dial.key];
    if (typeof value === 'number' && Number.isFinite(value)) out[dial.key] = Math.min(dial.max, Math.max(dial.min, value));
  }
  return out;
}
