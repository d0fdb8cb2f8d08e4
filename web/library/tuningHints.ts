// The one way a stored or imported recipe becomes tuning hints for the stage.
import type { TuningHints } from './uiFont';

/** The tuning fields of a recipe, as stored (`axis`) or as read from a recipe file; any may be junk. */
export interface TuningSource {
  tracking?: unknown;
  leading?: unknown;
  axis?: unknown;
  perPair?: unknown;
}

function finiteNumber(v: unknown): number | undefined {
  return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
}

/** The finite numeric entries of a map, or undefined when there are none. */
function numericEntries(map: unknown): Record<string, number> | undefined {
  if (typeof map !== 'object' || map === null || Array.isArray(map)) return undefined;
  const entries = Object.entries(map).filter(([, v]) => finiteNumber(v) !== undefined);
  return entries.length > 0 ? Object.fromEntries(entries) : undefined;
}

/**
 * Tracking and leading when they are numbers, axes and per-pair nudges when any is a number;
 * everything else is left out. A recipe link hands no per-pair nudges (`perPair: false`).
 */
export function tuningHints(source: TuningSource, { perPair = true }: { perPair?: boolean } = {}): TuningHints {
  const hints: TuningHints = {};
  const tracking = finiteNumber(source.tracking);
  const leading = finiteNumber(source.leading);
  const axis = numericEntries(source.axis);
  const pairs = perPair ? numericEntries(source.perPair) : undefined;
  if (tracking !== undefined) hints.tracking = tracking;
  if (leading !== undefined) hints.leading = leading;
  if (axis) hints.axis = axis;
  if (pairs) hints.perPair = pairs;
  return hints;
}
