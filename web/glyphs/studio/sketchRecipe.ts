// Reading a sketch kit's recipe back into the studio: recipe.json itself, or the kit's zip. The
// strokes are cleaned like any stored strokes; everything else is taken only when well formed.
import JSZip from 'jszip';
import { isRecord } from '../../app/storage';
import { SKETCH_KIND } from '../sketchKind';
import { clampParams } from '../letters/params';
import { normaliseSpacing } from '../spacing';
import { cleanStrokesByLetter } from '../strokes/clean';
import { addBuild, newBuildId } from './buildHistory';
import { FAMILY_MAX, normaliseLetter, restoreSnapshot, snapshotOf, type DesignKind } from './designStore';

export class RecipeError extends Error {}

const isNumbers = (v: unknown): v is Record<string, number> => isRecord(v) && Object.values(v).every((n) => typeof n === 'number' && Number.isFinite(n));

/** The stored texts a recipe gives, kind by kind, ready to be written as one snapshot. */
export function recipeSnapshot(text: string): Partial<Record<DesignKind, string>> {
  let recipe: unknown;
  try {
    recipe = JSON.parse(text);
  } catch {
    throw new RecipeError('This recipe.json could not be read: it is not JSON.');
  }
  if (!isRecord(recipe) || recipe.kind !== SKETCH_KIND || recipe.schemaVersion !== 1) {
    throw new RecipeError('This file is not a Typestead sketch recipe (recipe.json from a sketch kit).');
  }
  const raw = isRecord(recipe.strokesByLetter) ? recipe.strokesByLetter : {};
  const converted = Object.fromEntries(Object.entries(raw).map(([l, list]) => [l, Array.isArray(list) ? normaliseLetter(list as never) : []]));
  const strokes = Object.fromEntries(Object.entries(cleanStrokesByLetter(converted)).filter(([, list]) => list.length > 0));
  const out: Partial<Record<DesignKind, string>> = {
    strokes: JSON.stringify(strokes),
    origin: JSON.stringify(Object.fromEntries(Object.keys(strokes).map((l) => [l, 'hand']))),
  };
  if (typeof recipe.family === 'string' && recipe.family.trim()) out.family = recipe.family.trim().slice(0, FAMILY_MAX);
  if (isRecord(recipe.params)) out.params = JSON.stringify(clampParams(recipe.params));
  if (recipe.spacing !== undefined) out.spacing = JSON.stringify(normaliseSpacing(recipe.spacing));
  if (isNumbers(recipe.pairs)) out.pairs = JSON.stringify(recipe.pairs);
  if (isRecord(recipe.metrics)) out.metrics = JSON.stringify(recipe.metrics);
  if (isRecord(recipe.overrides)) out.overrides = JSON.stringify(recipe.overrides);
  return out;
}

/** recipe.json, or a kit zip holding one. */
export async function readRecipeFile(file: Blob & { name?: string }): Promise<Partial<Record<DesignKind, string>>> {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const isZip = bytes[0] === 0x50 && bytes[1] === 0x4b;
  if (!isZip) return recipeSnapshot(new TextDecoder().decode(bytes));
  const zip = await JSZip.loadAsync(bytes);
  const entry = zip.file(/(^|\/)recipe\.json$/)[0];
  if (!entry) throw new RecipeError('This zip holds no recipe.json. Open the kit the studio exported.');
  return recipeSnapshot(await entry.async('string'));
}

/**
 * Opens a kit into the design `name`: the current version is kept in the history first (when
 * `keepAs` names it), then the recipe replaces the design. Returns words for the user when it
 * could not, null when done.
 */
export async function reopenKitFile(name: string, file: Blob, keepAs: string | null): Promise<string | null> {
  let snapshot: Partial<Record<DesignKind, string>>;
  try {
    snapshot = await readRecipeFile(file);
  } catch (error) {
    return error instanceof RecipeError ? error.message : `Could not open the kit: ${error instanceof Error ? error.message : String(error)}`;
  }
  if (keepAs !== null) {
    const kept = addBuild(name, { id: newBuildId(Date.now()), at: Date.now(), kind: 'before-restore', family: keepAs, snapshot: snapshotOf(name) });
    if (!kept.ok) return kept.note ?? null;
  }
  const result = restoreSnapshot(name, snapshot);
  return result.ok ? null : `Could not open the kit: ${result.message}`;
}
