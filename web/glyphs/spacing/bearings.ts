// Side bearings of one letter from its ink profile: straight sides get the full fit, round and
// sloped sides sit closer by half their mean indentation, and parts reaching out beyond the letter's
// zone (a hook, a tail) may overhang by a bounded amount.

import type { Stroke } from '../types';
import { bandCentre, type Profile } from './profile';
import { punctuationFactor } from './punctuation';

export interface Fit {
  lsb: number;
  rsb: number;
  /** The ink edges the bearings are measured from. */
  zLeft: number;
  zRight: number;
}

/** The vertical band whose ink decides the bearings: the x-height band or the cap band. */
export interface Zone {
  top: number;
  bottom: number;
}

export interface Guides {
  /** x-height line. */
  yX: number;
  yCap: number;
  yBase: number;
  /** x-height as a length. */
  xh: number;
}

export interface ManualBearings {
  lsb?: number | null;
  rsb?: number | null;
}

const INDENT_CAP = 0.28;
const LEAST_SHARE = 0.15;
const OVERHANG = 1.5;
const DEFAULT_FIT = 0.06;
const MANUAL_MIN = -0.2;
const MANUAL_MAX = 0.3;

/**
 * Lower-case letters (judged by their first decomposed character, so "é" counts as "e") use the
 * x-height band; capitals, figures and "$" the cap band; anything else has none.
 */
export function zoneOf(letter: string, guides: Guides): Zone | null {
  const base = [...letter.normalize('NFD')][0] ?? '';
  if (/^\p{Ll}$/u.test(base)) return { top: guides.yX, bottom: guides.yBase };
  if (/^\p{Lu}$/u.test(base) || /^[0-9]$/.test(base) || base === '$') return { top: guides.yCap, bottom: guides.yBase };
  return null;
}

function automaticFit(letter: string, profile: Profile, guides: Guides, a: number): Fit {
  if (!profile.inked) return { lsb: 0, rsb: 0, zLeft: 0, zRight: 0 };
  const zone = zoneOf(letter, guides);
  if (!zone) {
    const side = a * punctuationFactor(letter);
    return { lsb: side, rsb: side, zLeft: profile.xMin, zRight: profile.xMax };
  }
  const bands: number[] = [];
  for (let band = 0; band < profile.bands; band++) {
    const y = bandCentre(profile, band);
    if (y >= zone.top && y <= zone.bottom) bands.push(band);
  }
  const inkedBands = bands.filter((b) => Number.isFinite(profile.left[b]));
  if (inkedBands.length === 0) return { lsb: a, rsb: a, zLeft: profile.xMin, zRight: profile.xMax };

  const f = Math.min(...inkedBands.map((b) => profile.left[b]));
  const m = Math.max(...inkedBands.map((b) => profile.right[b]));
  const cap = INDENT_CAP * guides.xh;
  let leftIndent = 0;
  let rightIndent = 0;
  for (const b of bands) {
    const inked = Number.isFinite(profile.left[b]);
    leftIndent += inked ? Math.min(cap, Math.max(0, profile.left[b] - f)) : cap;
    rightIndent += inked ? Math.min(cap, Math.max(0, m - profile.right[b])) : cap;
  }
  leftIndent /= bands.length;
  rightIndent /= bands.length;
  return {
    lsb: Math.max(LEAST_SHARE * a, a - 0.5 * leftIndent, f - profile.xMin - OVERHANG * a),
    rsb: Math.max(LEAST_SHARE * a, a - 0.5 * rightIndent, profile.xMax - m - OVERHANG * a),
    zLeft: f,
    zRight: m,
  };
}

const manual = (value: number | null | undefined): number | null =>
  typeof value === 'number' && Number.isFinite(value) ? Math.min(MANUAL_MAX, Math.max(MANUAL_MIN, value)) : null;

/**
 * The fit of one letter at fit dial `a`. A letter taken from a typeface keeps that typeface's own
 * bearings (moved by the dial's difference from its default); a manual bearing replaces either.
 */
export function fitLetter(letter: string, strokes: readonly Stroke[], profile: Profile, guides: Guides, a: number, manualBearings?: ManualBearings | null): Fit {
  const fit = automaticFit(letter, profile, guides, a);
  const box = profile.inked ? strokes.find((s) => s.box)?.box : undefined;
  if (box && Number.isFinite(box.x0) && Number.isFinite(box.adv)) {
    fit.lsb = fit.zLeft - box.x0 + (a - DEFAULT_FIT);
    fit.rsb = box.x0 + box.adv - fit.zRight + (a - DEFAULT_FIT);
  }
  const lsb = manual(manualBearings?.lsb);
  const rsb = manual(manualBearings?.rsb);
  if (lsb !== null) fit.lsb = lsb;
  if (rsb !== null) fit.rsb = rsb;
  return fit;
}

/** The advance width of a fitted letter. */
export function advanceOf(fit: Fit): number {
  return fit.zRight - fit.zLeft + fit.lsb + fit.rsb;
}
