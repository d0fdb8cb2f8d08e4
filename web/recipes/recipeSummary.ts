// The one-line description of a recipe shown in the recipes panel.
import type { Recipe } from './recipe';
import { signed } from '../kit/names';

export function recipeSummary(recipe: Pick<Recipe, 'tracking' | 'leading' | 'axis' | 'perPair'>): string {
  const parts: string[] = [];
  if (typeof recipe.tracking === 'number') parts.push(`tracking ${signed(recipe.tracking, 3)}em`);
  if (typeof recipe.leading === 'number') parts.push(`leading ${recipe.leading.toFixed(2)}`);
  for (const [tag, value] of Object.entries(recipe.axis ?? {})) parts.push(`${tag} ${Math.round(value)}`);
  const nudges = Object.keys(recipe.perPair ?? {}).length;
  if (nudges > 0) parts.push(`${nudges} kerning nudges`);
  return parts.join(' · ');
}
