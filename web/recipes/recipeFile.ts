// The recipe file: the portable JSON form of a recipe, written into every kit and read back by
// drag-and-drop or the "apply recipe" picker.
import { tuningHints } from '../library/tuningHints';
import type { TuningHints } from '../library/uiFont';
import { isNonEmpty, type AxisValues, type PairNudges } from './recipe';

export const RECIPE_SCHEMA_VERSION = 1;
export const GENERATOR_VERSION = '0.1.0';

export interface RecipeFileTuning {
  tracking?: number;
  leading?: number;
  axes?: AxisValues;
  perPair?: PairNudges;
}

export interface RecipeFile {
  schemaVersion: number;
  generator: { app: string; version: string; exportedAt: string };
  source: { family: string; style: string; postscriptName: string };
  exportedAs: string;
  tuning: RecipeFileTuning;
  baked: RecipeFileBaked;
}

/** What the exported font carries itself. */
export interface RecipeFileBaked {
  tracking: boolean;
  vfInstanced: boolean;
  /** The axis values in the outlines, when instanced: the recipe's, moved into the face's range. */
  axes?: AxisValues;
  /** The recipe's axes the face does not have, left out of the font and its CSS. */
  axesNotInFace?: string[];
  /** Pair nudges written into the font's kerning, in font units. */
  kerning?: Record<string, number>;
}

export interface RecipeFileInput {
  source: { family: string; style: string; postscriptName: string };
  tuning: { tracking?: number; leading?: number; axis?: AxisValues; perPair?: PairNudges };
  exportedAs: string;
  baked: RecipeFileBaked;
  exportedAt?: Date;
}

export function buildRecipeFile(input: RecipeFileInput): RecipeFile {
  const tuning: RecipeFileTuning = {};
  if (typeof input.tuning.tracking === 'number') tuning.tracking = input.tuning.tracking;
  if (typeof input.tuning.leading === 'number') tuning.leading = input.tuning.leading;
  if (isNonEmpty(input.tuning.axis)) tuning.axes = { ...input.tuning.axis };
  if (isNonEmpty(input.tuning.perPair)) tuning.perPair = { ...input.tuning.perPair };
  return {
    schemaVersion: RECIPE_SCHEMA_VERSION,
    generator: { app: 'typestead', version: GENERATOR_VERSION, exportedAt: (input.exportedAt ?? new Date()).toISOString() },
    source: { ...input.source },
    exportedAs: input.exportedAs,
    tuning,
    baked: { ...input.baked },
  };
}

export function recipeFileText(file: RecipeFile): string {
  return JSON.stringify(file, null, 2);
}

function isObject(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

function parseObject(text: string): Record<string, unknown> | null {
  try {
    const value: unknown = JSON.parse(text);
    return isObject(value) ? value : null;
  } catch {
    return null;
  }
}

function hasSource(obj: Record<string, unknown>): boolean {
  const source = obj.source;
  return isObject(source) && typeof source.family === 'string' && typeof source.style === 'string';
}

/** The parsed file, or null for anything that is not a schema-1 recipe with a named source. */
export function parseRecipeText(text: string): RecipeFile | null {
  const obj = parseObject(text);
  if (!obj || obj.schemaVersion !== RECIPE_SCHEMA_VERSION || !hasSource(obj)) return null;
  return obj as unknown as RecipeFile;
}

export async function readFileText(file: Blob): Promise<string | null> {
  try {
    return await file.text();
  } catch {
    return null;
  }
}

export async function parseRecipeFile(file: Blob): Promise<RecipeFile | null> {
  const text = await readFileText(file);
  return text === null ? null : parseRecipeText(text);
}

/** Tuning hints for the stage; values that are not numbers are left out. */
export function recipeToHints(recipe: RecipeFile): TuningHints {
  const tuning: Record<string, unknown> = isObject(recipe.tuning) ? recipe.tuning : {};
  return tuningHints({ ...tuning, axis: tuning.axes });
}

export interface LibraryFace {
  id: string;
  family: string;
  style: string;
  postscriptName: string;
}

export type MatchKind = 'postscript' | 'family-style' | 'family';

export function findFontForRecipe<F extends LibraryFace>(
  recipe: RecipeFile,
  fonts: readonly F[],
): { font: F; matchKind: MatchKind } | null {
  const { family, style, postscriptName } = recipe.source;
  const byPs = postscriptName ? fonts.find((f) => f.postscriptName === postscriptName) : undefined;
  if (byPs) return { font: byPs, matchKind: 'postscript' };
  const byFamilyStyle = fonts.find((f) => f.family === family && f.style === style);
  if (byFamilyStyle) return { font: byFamilyStyle, matchKind: 'family-style' };
  const byFamily = fonts.find((f) => f.family === family);
  if (byFamily) return { font: byFamily, matchKind: 'family' };
  return null;
}

export type RecipeImport<F> =
  | { ok: false; reason: 'invalid-json' }
  | { ok: false; reason: 'wrong-schema'; recipe: Record<string, unknown> }
  | { ok: false; reason: 'no-matching-font'; recipe: RecipeFile; targetFamily: string | undefined }
  | { ok: true; matchedFont: F; hints: TuningHints; recipe: RecipeFile; matchKind: MatchKind };

export async function importRecipeFile<F extends LibraryFace>(file: Blob, fonts: readonly F[]): Promise<RecipeImport<F>> {
  const text = await readFileText(file);
  const obj = text === null ? null : parseObject(text);
  if (!obj) return { ok: false, reason: 'invalid-json' };
  if (obj.schemaVersion !== RECIPE_SCHEMA_VERSION) return { ok: false, reason: 'wrong-schema', recipe: obj };
  const recipe = parseRecipeText(text!);
  if (!recipe) return { ok: false, reason: 'invalid-json' };
  const match = findFontForRecipe(recipe, fonts);
  if (!match) return { ok: false, reason: 'no-matching-font', recipe, targetFamily: recipe.source.family || undefined };
  return { ok: true, matchedFont: match.font, hints: recipeToHints(recipe), recipe, matchKind: match.matchKind };
}

export const RECIPE_IMPORT_FAILED = 'could not read that recipe. try again.';
export const RECIPE_APPLIED_TOAST_MS = 3500;

/** The toast for an import outcome. */
export function recipeImportMessage(outcome: RecipeImport<LibraryFace>): string {
  if (outcome.ok) return `recipe applied · ${outcome.matchedFont.family}`;
  switch (outcome.reason) {
    case 'invalid-json':
      return 'that JSON is not a typestead recipe.';
    case 'wrong-schema':
      return 'that recipe is from a future schema. update typestead and try again.';
    case 'no-matching-font':
      return `recipe is for ${outcome.targetFamily || 'an unknown family'}. install it and try again.`;
  }
}
