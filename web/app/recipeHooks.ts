// How the frame reaches the recipe store without owning it: the recipes module registers these.
import type { RecipeRef } from './deepLinkResolve';

export interface RecipeHooks {
  /** Stored recipes, newest first. */
  list(): readonly RecipeRef[];
  /** Imports a recipe file and answers the text to show the user. */
  importFile(file: File): Promise<string>;
}

let hooks: RecipeHooks | null = null;

export function registerRecipeHooks(next: RecipeHooks): void {
  hooks = next;
}

export function recipeHooks(): RecipeHooks | null {
  return hooks;
}

export const RECIPES_MISSING_TOAST = 'recipes are not in this build.';
