// How the frame reaches the recipe store without owning it: the recipes module registers these.
import type { TuningHints, UiFont } from '../library/uiFont';
import type { RecipeRef } from './deepLinkResolve';

export interface RecipeHooks {
  /** Stored recipes, newest first. */
  list(): readonly RecipeRef[];
  /** Imports a recipe file, picks its face when one matches, and answers the toast to show. */
  importFile(
    file: File,
    pick: (font: UiFont, hints: TuningHints) => void,
  ): Promise<{ text: string; durationMs?: number }>;
}

let hooks: RecipeHooks | null = null;

export function registerRecipeHooks(next: RecipeHooks): void {
  hooks = next;
}

export function recipeHooks(): RecipeHooks | null {
  return hooks;
}

export const RECIPES_MISSING_TOAST = 'recipes are not in this build.';
