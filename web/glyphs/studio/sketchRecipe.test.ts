import { describe, expect, it } from 'vitest';
import { buildSketchedKit } from '../build/sketchKit';
import { PRESETS } from '../letters';
import type { Stroke } from '../types';
import { readRecipeFile, RecipeError, recipeSnapshot } from './sketchRecipe';

const n: Stroke[] = [{ points: [{ x: 0.35, y: 0.4 }, { x: 0.35, y: 0.78 }], size: 0.05 }];

describe('reopening a sketch kit', () => {
  it('a kit the studio exported comes back with strokes, dials, spacing, pairs, bearings and adjustments', async () => {
    const params = PRESETS[3].params;
    const kit = buildSketchedKit({ strokesByLetter: { n, x: [] }, family: 'Round Trip', params, spacing: { leading: 1.5 }, pairs: { nn: -0.01 }, metrics: { n: { lsb: 0.05 } }, overrides: { a: { 1: { hidden: true } } } });
    const snapshot = await readRecipeFile(kit.blob);
    expect(JSON.parse(snapshot.strokes!)).toEqual({ n });
    expect(JSON.parse(snapshot.origin!)).toEqual({ n: 'hand' });
    expect(JSON.parse(snapshot.params!)).toEqual(params);
    expect(JSON.parse(snapshot.spacing!).leading).toBe(1.5);
    expect(JSON.parse(snapshot.pairs!)).toEqual({ nn: -0.01 });
    expect(JSON.parse(snapshot.metrics!)).toEqual({ n: { lsb: 0.05 } });
    expect(JSON.parse(snapshot.overrides!)).toEqual({ a: { 1: { hidden: true } } });
    expect(snapshot.family).toBe('Round Trip');
  });

  it.each([
    ['not JSON', '{', 'This recipe.json could not be read: it is not JSON.'],
    ['a library recipe', JSON.stringify({ schemaVersion: 1, source: {} }), 'This file is not a Typestead sketch recipe (recipe.json from a sketch kit).'],
  ])('refuses %s with words to act on', (_, text, message) => {
    expect(() => recipeSnapshot(text)).toThrow(RecipeError);
    expect(() => recipeSnapshot(text)).toThrow(message);
  });

  it('damaged strokes in a recipe are cleaned, pixels converted', () => {
    const text = JSON.stringify({ schemaVersion: 1, kind: 'typestead.sketch', strokesByLetter: { a: [{ points: [{ x: 360, y: 72 }], size: 8 }, { points: [{ x: 'x' }], size: 1 }] } });
    const strokes = JSON.parse(recipeSnapshot(text).strokes!);
    expect(strokes.a).toHaveLength(1);
    expect(strokes.a[0].points[0].x).toBeCloseTo(0.5);
  });
});
