// Holding a model's picks to the user's library.
import type { TuningHints, UiFont } from '../library/uiFont';
import type { Pick } from './suggest';

export interface ResolvedPick {
  pick: Pick;
  /** The library face, or null when the family is not in the library. */
  font: UiFont | null;
  hints: TuningHints | null;
}

/** Same family and style, else the family's first face, else a case-insensitive family, else a family that starts with it. */
export function resolveFace(pick: Pick, library: readonly UiFont[]): UiFont | null {
  const family = pick.family.trim();
  const style = pick.style?.trim().toLowerCase();
  if (style) {
    const exact = library.find((f) => f.family === family && f.style.toLowerCase() === style);
    if (exact) return exact;
  }
  const lower = family.toLowerCase();
  return (
    library.find((f) => f.family === family) ??
    library.find((f) => f.family.toLowerCase() === lower) ??
    (lower ? library.find((f) => f.family.toLowerCase().startsWith(lower)) : undefined) ??
    null
  );
}

export function tuningHints(pick: Pick): TuningHints | null {
  const hints: TuningHints = {};
  if (typeof pick.tracking === 'number' && Number.isFinite(pick.tracking)) hints.tracking = pick.tracking;
  if (typeof pick.leading === 'number' && Number.isFinite(pick.leading)) hints.leading = pick.leading;
  const axes = Object.entries(pick.axis_hints ?? {}).filter(([, v]) => typeof v === 'number' && Number.isFinite(v));
  if (axes.length) hints.axis = Object.fromEntries(axes);
  return Object.keys(hints).length ? hints : null;
}

export function resolvePicks(picks: readonly Pick[], library: readonly UiFont[]): ResolvedPick[] {
  return picks.map((pick) => ({ pick, font: resolveFace(pick, library), hints: tuningHints(pick) }));
}
