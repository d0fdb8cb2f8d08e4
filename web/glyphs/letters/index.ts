/**
 * The letter engine: letters built from nine dials as pen strokes in the work area, with the log
 * of the optical rules that shaped them.
 *
 * - `constructLetter(letter, params)` → {letter, supported, strokes, applied}; `supportedLetters()`,
 *   `isSupported(letter)`.
 * - Dials: `DIALS`, `TERMINALS`, `DEFAULT_PARAMS`, `clampParams`, `metricsFor`, `formatParam`.
 * - Presets: `PRESETS`, `presetById`, `presetFromText`, `presetForClassification`,
 *   `refinePresetByMeasure`.
 * - `applyMoves(params, moves)`, `designWarnings(params)`, `weightClassFor(weight)`,
 *   `styleNameFor`, `describeParams`, `seedParamsFromTypeface`.
 * - `RULES`: the catalogue of optical rules; `LetterBuilder` for recipes of one's own.
 * Pure and synchronous (seeding reads a font file and is the one asynchronous call): no DOM, no
 * storage, no network.
 */

export { constructLetter, isSupported, supportedLetters } from './construct';
export { LetterBuilder } from './builder';
export { DIALS, DIAL_KEYS, TERMINALS, DEFAULT_PARAMS, clampParams, dialSpec, formatParam, isDialKey, metricsFor, type DialSpec, type TerminalSpec } from './params';
export { PRESETS, presetById, presetForClassification, presetFromText, refinePresetByMeasure, type Preset, type PresetId, type PresetMeasure } from './presets';
export { applyMoves, type MovesResult, type ParamChange, type ParamMove } from './moves';
export { designWarnings, type DesignWarning, type WarningFix } from './warnings';
export { describeParams, spokenWeightName, styleNameFor, weightClassFor, type WeightClass } from './weight-class';
export { RULES, ruleById, ruleOrder, type RuleSpec } from './rules';
export { engineBodyRatio, measureToDials, seedParamsFromTypeface, type MeasureTypeface, type SeedFont, type SeedResult, type TypefaceReading } from './seed';
export { inkBounds, letterInk } from './ink';
