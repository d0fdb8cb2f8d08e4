// Plugs the recipes into the app frame: the recipes tab of the Library drawer, and the import of
// recipe files dropped on the page or chosen with "apply recipe".
import { registerRecipeHooks } from '../app/recipeHooks';
import { registerSurface } from '../app/surfaces';
import { library } from '../library/store';
import { importRecipeFile, recipeImportMessage, RECIPE_APPLIED_TOAST_MS } from './recipeFile';
import { RecipesPanel } from './RecipesPanel';
import { listRecipes } from './recipeStore';

export function registerRecipes(): void {
  registerSurface('recipesPanel', RecipesPanel);
  registerRecipeHooks({
    list: listRecipes,
    async importFile(file, pick) {
      const outcome = await importRecipeFile(file, library.getState().fonts);
      if (outcome.ok) pick(outcome.matchedFont, outcome.hints);
      return { text: recipeImportMessage(outcome), durationMs: outcome.ok ? RECIPE_APPLIED_TOAST_MS : undefined };
    },
  });
}
