// The stage's tuning: hints as they arrive, the user's overrides on top, and what each button
// makes of them (CSS, recipes, the axes to instance).
import type { Recipe } from '../recipes/recipe';
import { createRecipe } from '../recipes/recipeStore';
import type { FontAxis, TuningHints, UiFont } from '../library/uiFont';
import { DEFAULT_LEADING, formatLeading, formatNumber } from './formats';
import { signed } from '../kit/names';

export type AxisMap = Record<string, number>;
export type Nudges = Record<string, number>;

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

function cleanNumbers(map: unknown, keep: (key: string) => boolean): Record<string, number> | undefined {
  if (!map || typeof map !== 'object' || Array.isArray(map)) return undefined;
  const out: Record<string, number> = {};
  for (const [k, v] of Object.entries(map)) if (keep(k) && finite(v)) out[k] = v;
  return Object.keys(out).length > 0 ? out : undefined;
}

/** A pair is exactly two characters (an emoji counts as one). */
export function isPairKey(key: string): boolean {
  return Array.from(key).length === 2;
}

/**
 * Hints from any source (the agent, a saved recipe, a dropped file) as the stage can use them:
 * non-finite numbers and pair keys that are not two characters are dropped.
 */
export function cleanHints(hints: unknown): TuningHints | null {
  if (!hints || typeof hints !== 'object') return null;
  const h = hints as Record<string, unknown>;
  const out: TuningHints = {};
  if (finite(h.tracking)) out.tracking = h.tracking;
  if (finite(h.leading)) out.leading = h.leading;
  const axis = cleanNumbers(h.axis, (tag) => tag.length > 0);
  if (axis) out.axis = axis;
  const perPair = cleanNumbers(h.perPair, isPairKey);
  if (perPair) out.perPair = perPair;
  return out;
}

export interface Overrides {
  tracking: number | null;
  leading: number | null;
  axes: AxisMap;
}

export const NO_OVERRIDES: Overrides = { tracking: null, leading: null, axes: {} };

export interface Effective {
  /** Undefined when neither the user nor the hints set it. */
  tracking?: number;
  leading?: number;
  axes: AxisMap;
}

export function axesOf(font: Pick<UiFont, 'axes'> | null): FontAxis[] {
  return (font?.axes ?? []).filter((a) => finite(a.min) && finite(a.max) && finite(a.default) && a.max >= a.min);
}

export function effectiveTuning(font: Pick<UiFont, 'axes'>, hints: TuningHints | null, o: Overrides): Effective {
  const axes: AxisMap = {};
  for (const a of axesOf(font)) axes[a.tag] = a.default;
  Object.assign(axes, hints?.axis ?? {}, o.axes);
  const tracking = o.tracking ?? hints?.tracking;
  const leading = o.leading ?? hints?.leading;
  return { tracking, leading, axes };
}

/** Whether the tuning differs from the face's own, so there is something worth saving. */
export function differsFromFace(font: Pick<UiFont, 'axes'>, e: Effective): boolean {
  if (Math.abs(e.tracking ?? 0) > 0.0001) return true;
  if (Math.abs((e.leading ?? DEFAULT_LEADING) - DEFAULT_LEADING) > 0.0001) return true;
  const axes = axesOf(font);
  if (axes.length === 0) return Object.keys(e.axes).length > 0;
  return axes.some((a) => Math.abs((e.axes[a.tag] ?? a.default) - a.default) > 0.01);
}

function axisChanged(font: Pick<UiFont, 'axes'>, e: Effective): boolean {
  const axes = axesOf(font);
  if (axes.length === 0) return Object.keys(e.axes).length > 0;
  return axes.some((a) => Math.abs((e.axes[a.tag] ?? a.default) - a.default) > 0.01);
}

export function variationSettings(axes: AxisMap): string | undefined {
  const parts = Object.entries(axes).map(([tag, v]) => `"${tag}" ${v}`);
  return parts.length > 0 ? parts.join(', ') : undefined;
}

export function cssText(family: string, e: Effective): string {
  const lines = [
    `font-family: "${family}", serif;`,
    'font-size: 1rem; /* scales with user\'s root font size */',
    `letter-spacing: ${(e.tracking ?? 0).toFixed(3)}em;`,
    `line-height: ${(e.leading ?? DEFAULT_LEADING).toFixed(2)};`,
  ];
  const settings = variationSettings(e.axes);
  if (settings) lines.push(`font-variation-settings: ${settings};`);
  return lines.join('\n');
}

type Face = Pick<UiFont, 'id' | 'postscriptName' | 'family' | 'style' | 'axes'>;

function faceFields(font: Face) {
  return { fontId: font.id, postscriptName: font.postscriptName, family: font.family, style: font.style };
}

/** "↗ save recipe": only what differs from the face, plus the pair nudges shown on the wordmark. */
export function saveRecipe(font: Face, e: Effective, nudges: Nudges, now = Date.now()): Recipe {
  const fields: Omit<Recipe, 'id' | 'savedAt'> = faceFields(font);
  const tracking = e.tracking ?? 0;
  const leading = e.leading ?? DEFAULT_LEADING;
  if (Math.abs(tracking) > 0.0001) fields.tracking = tracking;
  if (Math.abs(leading - DEFAULT_LEADING) > 0.0001) fields.leading = leading;
  if (axisChanged(font, e)) fields.axis = { ...e.axes };
  if (Object.keys(nudges).length > 0) fields.perPair = { ...nudges };
  return createRecipe(fields, now);
}

/** The recipe a kit or an install is built from: the tuning as it stands, nudges included. */
export function liveRecipe(font: Face, e: Effective, nudges: Nudges, now = Date.now()): Recipe {
  const recipe: Recipe = {
    id: `live-${now}`,
    ...faceFields(font),
    tracking: e.tracking ?? 0,
    leading: e.leading ?? DEFAULT_LEADING,
    savedAt: now,
  };
  if (Object.keys(e.axes).length > 0) recipe.axis = { ...e.axes };
  if (Object.keys(nudges).length > 0) recipe.perPair = { ...nudges };
  return recipe;
}

/** "use everywhere": the user's choices over the hints, nothing filled in from the face. */
export function commitRecipe(font: Face, hints: TuningHints | null, o: Overrides, nudges: Nudges, now = Date.now()): Recipe {
  const fields: Omit<Recipe, 'id' | 'savedAt'> = faceFields(font);
  const tracking = o.tracking ?? hints?.tracking;
  const leading = o.leading ?? hints?.leading;
  if (tracking !== undefined) fields.tracking = tracking;
  if (leading !== undefined) fields.leading = leading;
  const axis = Object.keys(o.axes).length > 0 ? { ...(hints?.axis ?? {}), ...o.axes } : hints?.axis;
  if (axis && Object.keys(axis).length > 0) fields.axis = { ...axis };
  if (Object.keys(nudges).length > 0) fields.perPair = { ...nudges };
  return createRecipe(fields, now);
}

/** The requested axes clamped to their ranges, keeping only those away from the default. */
export function axesToInstance(font: Pick<UiFont, 'axes'>, requested: AxisMap): AxisMap {
  const out: AxisMap = {};
  for (const a of axesOf(font)) {
    const v = requested[a.tag];
    if (!finite(v)) continue;
    const clamped = Math.min(a.max, Math.max(a.min, v));
    if (Math.abs(clamped - a.default) >= 0.01) out[a.tag] = clamped;
  }
  return out;
}

export function instancedName(fontId: string, axes: AxisMap): string {
  const parts = Object.keys(axes)
    .sort()
    .map((tag) => `${tag}=${axes[tag].toFixed(2)}`);
  return `${fontId}@${parts.join(',')}`;
}

/** "✓ agent applied · …" */
export function hintsSummary(hints: TuningHints): string {
  const parts: string[] = [];
  if (hints.tracking !== undefined) parts.push(`${signed(hints.tracking, 3)}em`);
  if (hints.leading !== undefined) parts.push(`leading ${formatLeading(hints.leading)}`);
  for (const [tag, v] of Object.entries(hints.axis ?? {})) parts.push(`${tag} ${formatNumber(v)}`);
  return parts.join(' · ');
}

/** A saved recipe's chip text. */
export function recipeChipText(r: Pick<Recipe, 'tracking' | 'leading' | 'perPair'>): string {
  const parts: string[] = [];
  if (typeof r.tracking === 'number') parts.push(`${signed(r.tracking, 3)}em`);
  if (typeof r.leading === 'number') parts.push(formatLeading(r.leading));
  const n = Object.keys(r.perPair ?? {}).length;
  if (n > 0) parts.push(`${n} nudges`);
  return parts.length > 0 ? parts.join('  ·  ') : 'default';
}
