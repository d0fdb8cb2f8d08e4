// Building a letter: clamp the dials, run the letter's recipe on a fresh builder, slant it and
// sort the log. Deterministic: the same letter and dials always give the same strokes and log.
import type { ConstructionResult, GlyphParams } from '../types';
import { LetterBuilder } from './builder';
import { clampParams } from './params';
import { RECIPES } from './recipes/table';

export function constructLetter(letter: string, params: Partial<GlyphParams> | null | undefined): ConstructionResult {
  const recipe = RECIPES.get(letter);
  if (!recipe) return { letter, supported: false, strokes: [], applied: [] };
  const builder = new LetterBuilder(clampParams(params), letter);
  recipe(builder);
  const { strokes, applied } = builder.finish();
  return { letter, supported: true, strokes, applied };
}

/** Every letter that has a recipe, in letter-strip order; a fresh list on every call. */
export function supportedLetters(): string[] {
  return [...RECIPES.keys()];
}

export function isSupported(letter: string): boolean {
  return RECIPES.has(letter);
}
