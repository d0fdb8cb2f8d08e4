// The recipe table: one entry per supported letter, mark and accented letter, in the order the
// studio's letter strip lists them.
import { accentedRecipes, dotlessI } from './accents';
import { CAPITAL_RECIPES } from './capitals';
import { FIGURE_RECIPES } from './figures';
import { LOWER_RECIPES } from './lower';
import { MARK_RECIPES } from './marks';
import type { Recipe } from './shared';

const STRIP_LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
const STRIP_MARKS = '.,:;!?-–—\'"’‘”“()/+=*…$';

function buildTable(): Map<string, Recipe> {
  const table = new Map<string, Recipe>();
  const letters = { ...CAPITAL_RECIPES, ...LOWER_RECIPES, ...FIGURE_RECIPES };
  for (const ch of STRIP_LETTERS) table.set(ch, letters[ch]);
  for (const ch of STRIP_MARKS) table.set(ch, MARK_RECIPES[ch]);
  table.set('ı', dotlessI);
  for (const [letter, recipe] of accentedRecipes()) table.set(letter, recipe);
  return table;
}

export const RECIPES: ReadonlyMap<string, Recipe> = buildTable();
