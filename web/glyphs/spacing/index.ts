/**
 * Spacing of a design: side bearings and kerning from the letters' shapes under three dials.
 *
 * - `fitDesign(strokesByLetter, params?, spacing, manualPairs?, manualMetrics?, sourceKern?)` →
 *   {profiles, fits, kern, autoKern, yMid}, all in work-area units (1 = the em).
 * - `advanceOf(fit)` → the advance width; `normaliseSpacing(record)` → the three dials, clamped.
 * - `SPACING_DIALS`: the dials' ranges, labels and explanations for the studio.
 * Pure and synchronous: no DOM, storage or network.
 */

export { fitDesign, type SpacingResult } from './fit-design';
export { advanceOf, fitLetter, zoneOf, type Fit, type Guides, type ManualBearings, type Zone } from './bearings';
export { normaliseSpacing, SPACING_DIALS, DEFAULT_SPACING, type SpacingDials, type SpacingDialSpec, type SpacingKey } from './dials';
export { profileOf, type Profile } from './profile';
export { pairKerning, automaticKerning, applyManualPairs } from './kerning';
export { punctuationFactor } from './punctuation';
