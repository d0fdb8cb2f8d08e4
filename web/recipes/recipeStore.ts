// The recipe store in local storage: newest first, at most 200, every write announced to the page.
import type { Recipe } from './recipe';

export const RECIPES_KEY = 'typestead.recipes';
export const RECIPES_CHANGED_EVENT = 'typestead:recipes-changed';
export const MAX_RECIPES = 200;

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function listRecipes(): Recipe[] {
  try {
    const raw = storage()?.getItem(RECIPES_KEY);
    if (!raw) return [];
    const value: unknown = JSON.parse(raw);
    return Array.isArray(value) ? (value as Recipe[]) : [];
  } catch {
    return [];
  }
}

/** Writes the list; storage that refuses the write drops the change without an event. */
function writeRecipes(recipes: Recipe[]): boolean {
  const store = storage();
  if (!store) return false;
  try {
    store.setItem(RECIPES_KEY, JSON.stringify(recipes.slice(0, MAX_RECIPES)));
  } catch {
    return false;
  }
  if (typeof window !== 'undefined') window.dispatchEvent(new Event(RECIPES_CHANGED_EVENT));
  return true;
}

/** A recipe ready to store, stamped with its id and time. */
export function createRecipe(fields: Omit<Recipe, 'id' | 'savedAt'>, now = Date.now()): Recipe {
  return { ...fields, id: `r-${now}`, savedAt: now };
}

export function addRecipe(recipe: Recipe): boolean {
  return writeRecipes([recipe, ...listRecipes()]);
}

export function deleteRecipe(id: string): boolean {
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
  if (typeof window === 'undefined') return () => {};
  const onStorage = (e: StorageEvent) => {
    if (e.key === RECIPES_KEY || e.key === null) callback();
  };
  window.addEventListener(RECIPES_CHANGED_EVENT, callback);
  window.addEventListener('storage', onStorage);
  return () => {
    window.removeEventListener(RECIPES_CHANGED_EVENT, callback);
    window.removeEventListener('storage', onStorage);
  };
}

export function recipeLink(recipe: Pick<Recipe, 'id' | 'postscriptName'>): string {
  return `typestead://recipe/${encodeURIComponent(recipe.id || recipe.postscriptName || 'unknown')}`;
}
