import { describe, expect, it } from 'vitest';
import {
  findFontForRecipe,
  importRecipeFile,
  parseRecipeFile,
  parseRecipeText,
  recipeImportMessage,
  recipeToHints,
  type LibraryFace,
  type RecipeFile,
} from './recipeFile';

const fileOf = (value: unknown) => new Blob([typeof value === 'string' ? value : JSON.stringify(value)]);

const recipe = (over: Partial<RecipeFile> = {}): RecipeFile => ({
  schemaVersion: 1,
  generator: { app: 'typestead', version: '0.1.0', exportedAt: '2026-01-01T00:00:00.000Z' },
  source: { family: 'Inter', style: 'Bold', postscriptName: 'Inter-Bold' },
  exportedAs: 'Inter (TS)',
  tuning: { tracking: 0.02, axes: { wght: 700 } },
  baked: { tracking: true, vfInstanced: false },
  ...over,
});

const fonts: LibraryFace[] = [
  { id: 'a', family: 'Inter', style: 'Regular', postscriptName: 'Inter-Regular' },
  { id: 'b', family: 'Inter', style: 'Bold', postscriptName: 'Inter-Bold' },
  { id: 'c', family: 'Lora', style: 'Italic', postscriptName: '' },
];

describe('parseRecipeText', () => {
  it.each([
    ['not JSON', 'tracking: 0.02'],
    ['an array', '[1, 2]'],
    ['JSON null', 'null'],
    ['schema 2', JSON.stringify(recipe({ schemaVersion: 2 }))],
    ['no source', JSON.stringify({ ...recipe(), source: undefined })],
    ['source without style', JSON.stringify(recipe({ source: { family: 'Inter' } as RecipeFile['source'] }))],
    ['family that is not text', JSON.stringify(recipe({ source: { family: 3, style: 'x' } as unknown as RecipeFile['source'] }))],
  ])('rejects %s', (_id, text) => {
    expect(parseRecipeText(text)).toBeNull();
  });

  it('reads a kit recipe back', () => {
    expect(parseRecipeText(JSON.stringify(recipe(), null, 2))).toEqual(recipe());
  });

  it('reads files through their text', async () => {
    expect(await parseRecipeFile(fileOf(recipe()))).toEqual(recipe());
    const unreadable = { text: () => Promise.reject(new Error('gone')) } as unknown as Blob;
    expect(await parseRecipeFile(unreadable)).toBeNull();
  });
});

describe('findFontForRecipe', () => {
  it.each([
    ['PostScript name first', { family: 'Inter', style: 'Regular', postscriptName: 'Inter-Bold' }, 'b', 'postscript'],
    ['then family and style', { family: 'Inter', style: 'Bold', postscriptName: 'Gone-Bold' }, 'b', 'family-style'],
    ['then the first face of the family', { family: 'Inter', style: 'Thin', postscriptName: 'Inter-Thin' }, 'a', 'family'],
    ['an empty PostScript name matches nothing by name', { family: 'Lora', style: 'Italic', postscriptName: '' }, 'c', 'family-style'],
  ])('%s', (_id, source, id, kind) => {
    const match = findFontForRecipe(recipe({ source }), fonts);
    expect(match?.font.id).toBe(id);
    expect(match?.matchKind).toBe(kind);
  });

  it('finds nothing for a family not in the library', () => {
    expect(findFontForRecipe(recipe({ source: { family: 'Gone', style: 'Bold', postscriptName: 'Gone-Bold' } }), fonts)).toBeNull();
  });
});

describe('recipeToHints', () => {
  it.each([
    ['everything', { tracking: -0.01, leading: 1.4, axes: { wght: 650 }, perPair: { AV: -0.02 } }, { tracking: -0.01, leading: 1.4, axis: { wght: 650 }, perPair: { AV: -0.02 } }],
    ['empty maps are left out', { axes: {}, perPair: {} }, {}],
    ['values that are not numbers are left out', { tracking: '0.1', axes: { wght: 'bold', wdth: 90 } }, { axis: { wdth: 90 } }],
  ])('%s', (_id, tuning, hints) => {
    expect(recipeToHints(recipe({ tuning: tuning as RecipeFile['tuning'] }))).toEqual(hints);
  });
});

describe('importRecipeFile', () => {
  it.each([
    ['text that is not JSON', '{nope', 'invalid-json', 'that JSON is not a typestead recipe.'],
    ['a recipe without source.style', { ...recipe(), source: { family: 'Inter' } }, 'invalid-json', 'that JSON is not a typestead recipe.'],
    ['schema 2', recipe({ schemaVersion: 2 }), 'wrong-schema', 'that recipe is from a future schema. update typestead and try again.'],
    ['an object without a schema', { hello: 1 }, 'wrong-schema', 'that recipe is from a future schema. update typestead and try again.'],
    ['a face not in the library', recipe({ source: { family: 'Gone', style: 'Bold', postscriptName: '' } }), 'no-matching-font', 'recipe is for Gone. install it and try again.'],
    ['a face without a family', recipe({ source: { family: '', style: 'Bold', postscriptName: '' } }), 'no-matching-font', 'recipe is for an unknown family. install it and try again.'],
  ])('reports %s', async (_id, content, reason, message) => {
    const outcome = await importRecipeFile(fileOf(content), fonts);
    expect(outcome.ok).toBe(false);
    expect(!outcome.ok && outcome.reason).toBe(reason);
    expect(recipeImportMessage(outcome)).toBe(message);
  });

  it('applies a matching recipe with its hints', async () => {
    const outcome = await importRecipeFile(fileOf(recipe()), fonts);
    expect(outcome).toMatchObject({ ok: true, matchKind: 'postscript', hints: { tracking: 0.02, axis: { wght: 700 } } });
    expect(outcome.ok && outcome.matchedFont.id).toBe('b');
    expect(recipeImportMessage(outcome)).toBe('recipe applied · Inter');
  });
});
