// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Recipe } from './recipe';
import {
  addRecipe,
  createRecipe,
  deleteRecipe,
  groupRecipes,
  listRecipes,
  MAX_RECIPES,
  RECIPES_KEY,
  recipeLink,
  recipesForFace,
  subscribeRecipes,
} from './recipeStore';
import { recipeSummary } from './recipeSummary';

const recipe = (id: string, over: Partial<Recipe> = {}): Recipe => ({
  id,
  fontId: `/fonts/${id}.ttf#0`,
  postscriptName: 'Inter-Regular',
  family: 'Inter',
  style: 'Regular',
  savedAt: 1,
  ...over,
});

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('recipe store', () => {
  it('adds newest first and announces every write', () => {
    const heard = vi.fn();
    const unsubscribe = subscribeRecipes(heard);
    addRecipe(recipe('r-1'));
    addRecipe(recipe('r-2'));
    deleteRecipe('r-1');
    unsubscribe();
    expect(listRecipes().map((r) => r.id)).toEqual(['r-2']);
    expect(heard).toHaveBeenCalledTimes(3);
  });

  it('drops the oldest when the 201st recipe is saved', () => {
    for (let i = 0; i < MAX_RECIPES; i++) addRecipe(recipe(`r-${i}`));
    addRecipe(recipe('r-new'));
    const ids = listRecipes().map((r) => r.id);
    expect(ids).toHaveLength(MAX_RECIPES);
    expect(ids[0]).toBe('r-new');
    expect(ids).not.toContain('r-0');
  });

  it.each([
    ['not JSON', '{'],
    ['an object', '{"id": "r-1"}'],
    ['a number', '42'],
  ])('reads %s as empty', (_id, raw) => {
    localStorage.setItem(RECIPES_KEY, raw);
    expect(listRecipes()).toEqual([]);
  });

  it('reports a full storage as a failed write, without an announcement', () => {
    const heard = vi.fn();
    const unsubscribe = subscribeRecipes(heard);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    expect(addRecipe(recipe('r-1'))).toMatchObject({ ok: false, reason: 'full' });
    unsubscribe();
    expect(heard).not.toHaveBeenCalled();
    expect(listRecipes()).toEqual([]);
  });

  it('tells subscribers about writes here and storage events from other windows, until unsubscribed', () => {
    const cb = vi.fn();
    const unsubscribe = subscribeRecipes(cb);
    addRecipe(recipe('r-1'));
    window.dispatchEvent(new StorageEvent('storage', { key: RECIPES_KEY }));
    window.dispatchEvent(new StorageEvent('storage', { key: 'typestead.other' }));
    unsubscribe();
    addRecipe(recipe('r-2'));
    expect(cb).toHaveBeenCalledTimes(2);
  });
});

describe('createRecipe', () => {
  it('stamps the id and time of saving', () => {
    const r = createRecipe({ fontId: 'f', postscriptName: 'P', family: 'F', style: 'S', tracking: 0.01 }, 1700000000000);
    expect(r).toMatchObject({ id: 'r-1700000000000', savedAt: 1700000000000, tracking: 0.01 });
  });
});

describe('recipesForFace', () => {
  const stored = [
    recipe('r-1'),
    recipe('r-2', { postscriptName: '', fontId: 'upload:Hand.ttf' }),
    recipe('r-3', { postscriptName: 'Inter-Bold' }),
  ];
  it.each([
    ['by PostScript name', { id: 'x', family: 'Inter', style: 'Regular', postscriptName: 'Inter-Regular' }, ['r-1']],
    ['by id when the face has no PostScript name', { id: 'upload:Hand.ttf', family: 'Hand', style: '', postscriptName: '' }, ['r-2']],
  ])('%s', (_id, face, ids) => {
    expect(recipesForFace(face, stored).map((r) => r.id)).toEqual(ids);
  });
});

describe('groupRecipes', () => {
  it('groups by PostScript name, else font id, else family and style, in order of first appearance', () => {
    const groups = groupRecipes([
      recipe('r-1', { postscriptName: 'B-Regular' }),
      recipe('r-2', { postscriptName: '', fontId: 'upload:x' }),
      recipe('r-3', { postscriptName: 'B-Regular' }),
      recipe('r-4', { postscriptName: '', fontId: '', family: 'Hand', style: 'Bold' }),
    ]);
    expect(groups.map((g) => [g.key, g.recipes.map((r) => r.id)])).toEqual([
      ['B-Regular', ['r-1', 'r-3']],
      ['upload:x', ['r-2']],
      ['Hand Bold', ['r-4']],
    ]);
  });
});

describe('recipeLink', () => {
  it.each([
    ['the id, encoded', { id: 'r-1 x/y', postscriptName: 'P' }, 'typestead://recipe/r-1%20x%2Fy'],
    ['else the PostScript name', { id: '', postscriptName: 'Inter-Bold' }, 'typestead://recipe/Inter-Bold'],
    ['else unknown', { id: '', postscriptName: '' }, 'typestead://recipe/unknown'],
  ])('%s', (_id, r, link) => {
    expect(recipeLink(r)).toBe(link);
  });
});

describe('recipeSummary', () => {
  it.each([
    ['all parts', { tracking: 0.012, leading: 1.3, axis: { wght: 512.4, opsz: 14 }, perPair: { AV: -1, To: -2 } }, 'tracking +0.012em · leading 1.30 · wght 512 · opsz 14 · 2 kerning nudges'],
    ['negative tracking alone', { tracking: -0.02 }, 'tracking -0.020em'],
    ['nothing set', {}, ''],
  ])('%s', (_id, r, text) => {
    expect(recipeSummary(r)).toBe(text);
  });
});
