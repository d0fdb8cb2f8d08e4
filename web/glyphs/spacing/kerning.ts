// Kerning of facing pairs from the letters' profiles: the pair is pulled together by a share of
// the difference between its nominal white (the two bearings) and its closest approach.

import type { Fit } from './bearings';
import type { Profile } from './profile';
import { QUOTE_MARKS } from './punctuation';

export interface FittedLetter {
  letter: string;
  profile: Profile;
  fit: Fit;
}

const PULL = 0.6;
const QUOTE_LIMIT = -0.03;
const KERN_MIN = -0.08;
const KERN_MAX = 0.03;
const KERN_FLOOR = 0.004;
const MANUAL_LIMIT = 0.3;

/** The automatic kerning of the ordered pair (left, right), 0 when it needs none. */
export function pairKerning(left: FittedLetter, right: FittedLetter, kerning: number, fitDial: number): number {
  if (!left.profile.inked || !right.profile.inked || kerning === 0) return 0;
  const L = left.profile;
  const R = right.profile;
  const bands = Math.min(L.bands, R.bands);
  const nominal = left.fit.rsb + right.fit.lsb;
  let least = Infinity;
  for (let b = 0; b < bands; b++) {
    const lr = L.right[b];
    const rl = R.left[b];
    if (lr === -Infinity || rl === Infinity) continue;
    const gap = left.fit.zRight - lr + nominal + (rl - right.fit.zLeft);
    if (gap < least) least = gap;
  }
  if (least === Infinity) return 0;
  let k = (nominal - least) * kerning * PULL;
  if (k < 0 && (QUOTE_MARKS.has(left.letter) || QUOTE_MARKS.has(right.letter))) k = Math.max(k, QUOTE_LIMIT);
  // Never closer than half the fit.
  if (k < 0) k = Math.max(k, Math.min(0, -(least - 0.5 * fitDial)));
  k = Math.min(KERN_MAX, Math.max(KERN_MIN, k));
  return Math.abs(k) < KERN_FLOOR ? 0 : k;
}

/** Every non-zero automatic pair of the letters, doubles included, keyed by the two letters. */
export function automaticKerning(letters: readonly FittedLetter[], kerning: number, fitDial: number): Record<string, number> {
  const out: Record<string, number> = {};
  if (kerning === 0) return out;
  for (const left of letters) {
    if (!left.profile.inked) continue;
    for (const right of letters) {
      const k = pairKerning(left, right, kerning, fitDial);
      if (k !== 0) out[left.letter + right.letter] = k;
    }
  }
  return out;
}

const isPairKey = (key: string) => [...key].length === 2;

/** A typeface's own pairs, kept only where both letters are in the design. */
export function sourceKerning(pairs: Record<string, number>, letters: ReadonlySet<string>): Record<string, number> {
  const out: Record<string, number> = {};
  for (const [key, value] of Object.entries(pairs)) {
    if (!isPairKey(key) || typeof value !== 'number' || !Number.isFinite(value) || value === 0) continue;
    const [a, b] = [...key];
    if (letters.has(a) && letters.has(b)) out[key] = value;
  }
  return out;
}

/**
 * Manual pairs over automatic ones: a two-letter key with a finite value sets the pair (clamped to
 * ±0.3); a value of 0 removes it, automatic value included.
 */
export function applyManualPairs(auto: Record<string, number>, manual: Record<string, unknown> | null | undefined): Record<string, number> {
  const out = { ...auto };
  if (!manual) return out;
  for (const [key, value] of Object.entries(manual)) {
    if (!isPairKey(key) || typeof value !== 'number' || !Number.isFinite(value)) continue;
    if (Math.abs(value) <= 1e-6) delete out[key];
    else out[key] = Math.min(MANUAL_LIMIT, Math.max(-MANUAL_LIMIT, value));
  }
  return out;
}
