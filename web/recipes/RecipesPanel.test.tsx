// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { recipeHooks } from '../app/recipeHooks';
import type { UiFont } from '../library/uiFont';
import type { Recipe } from './recipe';
import { RecipesPanel } from './RecipesPanel';
import { addRecipe, listRecipes } from './recipeStore';
import { registerRecipes } from './registerRecipes';

const inter: UiFont = { id: '/f/Inter.ttf#0', postscriptName: 'Inter-Regular', fullName: 'Inter Regular', family: 'Inter', style: 'Regular' };

const saved = (id: string, over: Partial<Recipe> = {}): Recipe => ({
  id,
  fontId: inter.id,
  postscriptName: 'Inter-Regular',
  family: 'Inter',
  style: 'Regular',
  savedAt: 1,
  ...over,
});

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function renderPanel(over: Partial<Parameters<typeof RecipesPanel>[0]> = {}) {
  const onApply = vi.fn();
  render(<RecipesPanel onApply={onApply} fonts={[inter]} inShell={false} copy={async () => true} {...over} />);
  return onApply;
}

describe('RecipesPanel', () => {
  it('invites the user to save a tuning while the store is empty', () => {
    renderPanel();
    expect(screen.getByText('no recipes yet')).toBeTruthy();
    expect(screen.getByText(/Tune a typeface in the playground and press use everywhere\./)).toBeTruthy();
  });

  it('applies a recipe to its face with all its values as hints', () => {
    addRecipe(saved('r-1', { tracking: 0.02, leading: 1.3, axis: { wght: 700 }, perPair: { AV: -0.01 } }));
    const onApply = renderPanel();
    const apply = screen.getByTitle('apply this recipe to Inter');
    expect(apply.textContent).toBe('tracking +0.020em · leading 1.30 · wght 700 · 1 kerning nudges');
    fireEvent.click(apply);
    expect(onApply).toHaveBeenCalledWith(inter, { tracking: 0.02, leading: 1.3, axis: { wght: 700 }, perPair: { AV: -0.01 } });
    expect(screen.getByTitle('pick Inter Regular')).toBeTruthy();
  });

  it('opens on a damaged store and shows the recipes that can be read', () => {
    localStorage.setItem('typestead.recipes', JSON.stringify([null, saved('r-1', { tracking: 0.02 }), { id: 5 }]));
    renderPanel();
    expect(screen.getByTitle('apply this recipe to Inter').textContent).toBe('tracking +0.020em');
  });

  it('disables a group whose face is not in the library', () => {
    addRecipe(saved('r-1', { postscriptName: 'Gone-Bold', family: 'Gone', style: 'Bold' }));
    renderPanel();
    expect((screen.getByTitle('typeface not currently in library') as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByTitle('apply this recipe to Gone') as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText(/Bold · not in library · 1 recipe/)).toBeTruthy();
    expect(screen.getByText('default tuning')).toBeTruthy();
  });

  it('deletes on a second click within three seconds, and disarms after', () => {
    vi.useFakeTimers();
    addRecipe(saved('r-1'));
    renderPanel();
    fireEvent.click(screen.getByLabelText('delete recipe'));
    act(() => void vi.advanceTimersByTime(3100));
    fireEvent.click(screen.getByLabelText('delete recipe'));
    expect(screen.getByTitle('click again to delete').textContent).toBe('sure?');
    fireEvent.click(screen.getByLabelText('confirm delete recipe'));
    expect(listRecipes()).toEqual([]);
    expect(screen.getByText('no recipes yet')).toBeTruthy();
  });

  it.each([
    ['a copied link', true, '✓', null],
    ['a blocked copy', false, '!', 'copy blocked. select the link below.'],
  ])('shows the outcome of %s', async (_id, copied, mark, message) => {
    addRecipe(saved('r-7'));
    renderPanel({ copy: async () => copied });
    await act(async () => fireEvent.click(screen.getByLabelText('copy typestead:// link to recipe')));
    expect(screen.getByLabelText('copy typestead:// link to recipe').textContent).toBe(mark);
    if (message) {
      expect(screen.getByText(message)).toBeTruthy();
      expect((screen.getByLabelText('text to copy') as HTMLInputElement).value).toBe('typestead://recipe/r-7');
    }
  });

  it.each([
    ['copied and opened', true, true, '✓', []],
    ['copied, not opened', true, false, '!', ['photoshop did not open. the family name is on your clipboard.']],
    ['neither', false, false, '!', ['copy blocked. select the name below.', 'photoshop did not open.']],
  ])('hands the family to Photoshop in the shell: %s', async (_id, copied, opened, mark, lines) => {
    addRecipe(saved('r-1'));
    const copy = vi.fn(async () => copied);
    const openPhotoshop = vi.fn(async () => opened);
    renderPanel({ inShell: true, copy, openPhotoshop });
    await act(async () => fireEvent.click(screen.getByLabelText('open in Photoshop')));
    expect(copy).toHaveBeenCalledWith('Inter Regular');
    expect(openPhotoshop).toHaveBeenCalledTimes(1);
    expect(screen.getByLabelText('open in Photoshop').textContent).toBe(mark);
    for (const line of lines) expect(screen.getByText(line)).toBeTruthy();
  });

  it('only copies the family name in a browser', async () => {
    addRecipe(saved('r-1', { postscriptName: '', family: 'Hand' }));
    const copy = vi.fn(async () => true);
    renderPanel({ copy });
    await act(async () => fireEvent.click(screen.getByLabelText('copy family name')));
    expect(copy).toHaveBeenCalledWith('Hand');
    expect(screen.getByLabelText('copy family name').textContent).toBe('✓');
  });
});

describe('registerRecipes', () => {
  it('imports a dropped recipe file, picks its face and answers the toast', async () => {
    const { library } = await import('../library/store');
    library.setFonts([inter]);
    registerRecipes();
    const pick = vi.fn();
    const file = new File([JSON.stringify({ schemaVersion: 1, source: { family: 'Inter', style: 'Regular', postscriptName: 'Inter-Regular' }, tuning: { tracking: 0.01 } })], 'recipe.json');
    const toast = await recipeHooks()!.importFile(file, pick);
    expect(pick).toHaveBeenCalledWith(inter, { tracking: 0.01 });
    expect(toast).toEqual({ text: 'recipe applied · Inter', durationMs: 3500 });
  });
});
