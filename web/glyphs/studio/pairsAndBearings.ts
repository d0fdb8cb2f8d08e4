// Manual kerning pairs and side bearings set in the alphabet view, in work-area units rounded to
// 1/1000, with the undo labels and keys each change carries. Setting none goes back to automatic.
import type { ManualBearings } from '../spacing';

export type Side = 'lsb' | 'rsb';
const SIDE_WORD: Record<Side, string> = { lsb: 'left', rsb: 'right' };

const thousandth = (v: number) => Math.round(v * 1000) / 1000;
/** A value as the labels print it: in thousandths of the em. */
export const inThousandths = (v: number) => String(Math.round(v * 1000));

/** Two characters, counted as the reader counts them. */
export const isPair = (pair: string) => [...pair].length === 2;

export function setPair(pairs: Readonly<Record<string, number>>, pair: string, value: number | null): Record<string, number> {
  const out = { ...pairs };
  if (value === null || !Number.isFinite(value)) delete out[pair];
  else out[pair] = thousandth(value);
  return out;
}

export function setBearing(metrics: Readonly<Record<string, ManualBearings>>, letter: string, side: Side, value: number | null): Record<string, ManualBearings> {
  const entry: ManualBearings = { ...(metrics[letter] ?? {}) };
  if (value === null || !Number.isFinite(value)) delete entry[side];
  else entry[side] = thousandth(value);
  const out = { ...metrics };
  if (typeof entry.lsb === 'number' || typeof entry.rsb === 'number') out[letter] = entry;
  else delete out[letter];
  return out;
}

export function pairChange(pair: string, value: number | null): { label: string; key: string } {
  return { label: value === null ? `${pair} back to automatic` : `kerned ${pair} ${inThousandths(value)}`, key: `pair:${pair}` };
}

export function bearingChange(letter: string, side: Side, value: number | null): { label: string; key: string } {
  const what = `${letter} ${SIDE_WORD[side]} bearing`;
  return { label: value === null ? `${what} back to automatic` : `${what} ${inThousandths(value)}`, key: `metric:${letter}:${side}` };
}
