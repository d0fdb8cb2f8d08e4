// The saved recipes of the picked face: click to apply, "✕" twice within 3 s to delete.
import { useEffect, useState, useSyncExternalStore } from 'react';
import type { Recipe } from '../recipes/recipe';
import { deleteRecipe, listRecipes, recipesForFace, subscribeRecipes } from '../recipes/recipeStore';
import type { UiFont } from '../library/uiFont';
import { recipeChipText } from './tuning';

export const DELETE_CONFIRM_MS = 3000;

let cached: { recipes: Recipe[] } | null = null;
const snapshot = () => (cached ??= { recipes: listRecipes() });
const subscribe = (cb: () => void) =>
  subscribeRecipes(() => {
    cached = null;
    cb();
  });

export function RecipeChips({ font, onApply }: { font: UiFont; onApply(recipe: Recipe): void }) {
  const { recipes } = useSyncExternalStore(subscribe, snapshot, snapshot);
  const [confirming, setConfirming] = useState<string | null>(null);
  useEffect(() => {
    if (!confirming) return;
    const timer = setTimeout(() => setConfirming(null), DELETE_CONFIRM_MS);
    return () => clearTimeout(timer);
  }, [confirming]);

  const mine = recipesForFace(font, recipes).slice(0, 4);
  if (mine.length === 0) return null;
  return (
    <div className="recipe-chips">
      <span className="label">{mine.length === 1 ? 'you tuned this once' : `you tuned this ${mine.length} ways`}</span>
      {mine.map((r) => (
        <span key={r.id} className="chip">
          <button type="button" className="chip-main" title={`saved ${new Date(r.savedAt).toLocaleString()}`} onClick={() => onApply(r)}>
            {recipeChipText(r)}
          </button>
          <button
            type="button"
            className="chip-x"
            aria-label={`delete recipe ${recipeChipText(r)}`}
            onClick={() => {
              if (confirming === r.id) {
                deleteRecipe(r.id);
                setConfirming(null);
              } else setConfirming(r.id);
            }}
          >
            {confirming === r.id ? 'sure?' : '✕'}
          </button>
        </span>
      ))}
    </div>
  );
}
