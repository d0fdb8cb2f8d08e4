// Spacing a whole design: profiles once per letter, bearings per letter, then every ordered pair.

import type { GlyphParams, Stroke } from '../types';
import { WORK_AREA } from '../types';
import { fitLetter, type Fit, type Guides, type ManualBearings } from './bearings';
import { normaliseSpacing } from './dials';
import { applyManualPairs, automaticKerning, sourceKerning, type FittedLetter } from './kerning';
import { profileOf, type Profile } from './profile';
import { clampParams, metricsFor } from '../letters/params';

export interface SpacingResult {
  profiles: Record<string, Profile>;
  fits: Record<string, Fit>;
  /** Final pairs: automatic (or the typeface's own) with the manual pairs over them. */
  kern: Record<string, number>;
  autoKern: Record<string, number>;
  /** Middle of the x-height band, the height a slanted letter is centred at. */
  yMid: number;
}

/** Guides without dials: x-height line 0.42. */
const GUIDES_WITHOUT_DIALS: Guides = { yX: 0.42, yCap: WORK_AREA.yCap, yBase: WORK_AREA.yBase, xh: WORK_AREA.yBase - 0.42 };

function guidesFor(params: Partial<GlyphParams> | null | undefined): Guides {
  if (!params) return GUIDES_WITHOUT_DIALS;
  const m = metricsFor(clampParams(params));
  return { yX: m.yX, yCap: m.yCap, yBase: m.yBase, xh: m.xh };
}

/**
 * Fits side bearings and kerning for every letter of a design.
 * Takes the strokes of each letter (work-area units), the dials (for the x-height; none means the
 * default guides), the spacing dials, manual pairs ("AV" → value), manual bearings per letter and,
 * for letters taken from a typeface, that typeface's own pairs. Returns profiles, fits, the final
 * and the automatic kerning, and the middle of the x-height band. Deterministic.
 */
export function fitDesign(
  strokesByLetter: Readonly<Record<string, readonly Stroke[]>>,
  params: Partial<GlyphParams> | null | undefined,
  spacing: unknown,
  manualPairs?: Record<string, unknown> | null,
  manualMetrics?: Readonly<Record<string, ManualBearings | null | undefined>> | null,
  sourceKern?: Record<string, number> | null,
): SpacingResult {
  const dials = normaliseSpacing(spacing);
  const guides = guidesFor(params);
  const profiles: Record<string, Profile> = {};
  const fits: Record<string, Fit> = {};
  const letters: FittedLetter[] = [];
  for (const [letter, strokes] of Object.entries(strokesByLetter)) {
    const list = Array.isArray(strokes) ? strokes : [];
    const profile = profileOf(list);
    const fit = fitLetter(letter, list, profile, guides, dials.sidebearing, manualMetrics?.[letter]);
    profiles[letter] = profile;
    fits[letter] = fit;
    letters.push({ letter, profile, fit });
  }
  const autoKern = sourceKern
    ? sourceKerning(sourceKern, new Set(Object.keys(fits)))
    : automaticKerning(letters, dials.kerning, dials.sidebearing);
  return {
    profiles,
    fits,
    kern: applyManualPairs(autoKern, manualPairs),
    autoKern,
    yMid: (guides.yX + guides.yBase) / 2,
  };
}
