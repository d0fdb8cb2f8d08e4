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

/**
 * How far each band's ink sits inside the letter's ink edges: on the right for a left-hand
 * letter, on the left for a right-hand one (+∞ where the band has no ink). Computed once per
 * letter so the pair test is one pass of additions.
 */
interface FacingEdges {
  letter: string;
  inked: boolean;
  fit: Fit;
  rightInset: Float64Array;
  leftInset: Float64Array;
}

function facingEdges({ letter, profile, fit }: FittedLetter): FacingEdges {
  const rightInset = new Float64Array(profile.bands);
  const leftInset = new Float64Array(profile.bands);
  for (let b = 0; b < profile.bands; b++) {
    rightInset[b] = profile.right[b] === -Infinity ? Infinity : fit.zRight - profile.right[b];
    leftInset[b] = profile.left[b] === Infinity ? Infinity : profile.left[b] - fit.zLeft;
  }
  return { letter, inked: profile.inked, fit, rightInset, leftInset };
}

function kernEdges(left: FacingEdges, right: FacingEdges, kerning: number, fitDial: number): number {
  if (!left.inked || !right.inked || kerning === 0) return 0;
  const nominal = left.fit.rsb + right.fit.lsb;
  const bands = Math.min(left.rightInset.length, right.leftInset.length);
  let closest = Infinity;
  for (let b = 0; b < bands; b++) {
    const inset = left.rightInset[b] + right.leftInset[b];
    if (inset < closest) closest = inset;
  }
  if (closest === Infinity) return 0;
  const least = closest + nominal;
  let k = (nominal - least) * kerning * PULL;
  if (k < 0 && (QUOTE_MARKS.has(left.letter) || QUOTE_MARKS.has(right.letter))) k = Math.max(k, QUOTE_LIMIT);
  // Never closer than half the fit.
  if (k < 0) k = Math.max(k, Math.min(0, -(least - 0.5 * fitDial)));
  k = Math.min(KERN_MAX, Math.max(KERN_MIN, k));
  return Math.abs(k) < KERN_FLOOR ? 0 : k;
}

/** The automatic kerning of the ordered pair (left, right), 0 when it needs none. */
export function pairKerning(left: FittedLetter, right: FittedLetter, kerning: number, fitDial: number): number {
  return kernEdges(facingEdges(left), facingEdges(right), kerning, fitDial);
}

/** Every non-zero automatic pair of the letters, doubles included, keyed by the two letters. */
export function automaticKerning(letters: readonly FittedLetter[], kerning: number, fitDial: number): Record<string, number> {
  const out: Record<string, number> = {};
  if (kerning === 0) return out;
  const edges = letters.map(facingEdges);
  for (const left of edges) {
    if (!left.inked) continue;
    for (const right of edges) {
      const k = kernEdges(left, right, kerning, fitDial);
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
