// The recipe store in local storage: newest first, at most 200, every write heard by subscribers.
import { isFiniteNumber, isNumberMap, isRecord, isText, localStore, type WriteResult } from '../app/storage';
import type { Recipe } from './recipe';

export const RECIPES_KEY = 'typestead.recipes';
export const MAX_RECIPES = 200;

const optional = <T>(value: unknown, guard: (v: unknown) => v is T): boolean => value === undefined || guard(value);

/** A stored recipe the page can show and apply; anything else is skipped on read and kept aside on write. */
export function isRecipe(value: unknown): value is Recipe {
  if (!isRecord(value)) return false;
  return (
    isText(value.id, 256) &&
    isText(value.fontId) &&
    isText(value.postscriptName, 256) &&
    isText(value.family, 256) &&
    isText(value.style, 256) &&
    isFiniteNumber(value.savedAt) &&
    optional(value.tracking, isFiniteNumber) &&
    optional(value.leading, isFiniteNumber) &&
    optional(value.axis, isNumberMap) &&
    optional(value.perPair, isNumberMap)
  );
}

export function listRecipes(): Recipe[] {
  return localStore.readList(RECIPES_KEY, isRecipe);
}

function writeRecipes(recipes: Recipe[]): WriteResult {
  return localStore.writeList(RECIPES_KEY, recipes.slice(0, MAX_RECIPES), isRecipe);
}

/** A recipe ready to store, stamped with its id and time. */
export function createRecipe(fields: Omit<Recipe, 'id' | 'savedAt'>, now = Date.now()): Recipe {
  return { ...fields, id: `r-${now}`, savedAt: now };
}

export function addRecipe(recipe: Recipe): WriteResult {
  return writeRecipes([recipe, ...listRecipes()]);
}

export function deleteRecipe(id: string): WriteResult {
  return writeRecipes(listRecipes().filter((r) => r.id !== id));
}

export interface FaceRef {
  id: string;
  family: string;
  style: string;
  postscriptName: string;
}

export function recipesForFace(face: FaceRef, recipes = listRecipes()): Recipe[] {
  return recipes.filter((r) =>
    r.postscriptName && face.postscriptName ? r.postscriptName === face.postscriptName : r.fontId === face.id,
  );
}

export interface RecipeGroup {
  key: string;
  family: string;
  style: string;
  postscriptName: string;
  recipes: Recipe[];
}

export function groupRecipes(recipes = listRecipes()): RecipeGroup[] {
  const groups = new Map<string, RecipeGroup>();
  for (const r of recipes) {
    const key = r.postscriptName || r.fontId || `${r.family} ${r.style}`;
    let group = groups.get(key);
    if (!group) {
      group = { key, family: r.family, style: r.style, postscriptName: r.postscriptName, recipes: [] };
      groups.set(key, group);
    }
    group.recipes.push(r);
  }
  return [...groups.values()];
}

/** Calls back after every change, from this window or another one. */
export function subscribeRecipes(callback: () => void): () => void {
  return localStore.subscribe(RECIPES_KEY, callback);
}

export function recipeLink(recipe: Pick<Recipe, 'id' | 'postscriptName'>): string {
  return `typestead://recipe/${encodeURIComponent(recipe.id || recipe.postscriptName || 'unknown')}`;
}
