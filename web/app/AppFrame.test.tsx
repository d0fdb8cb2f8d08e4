// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { library } from '../library/store';
import type { UiFont } from '../library/uiFont';
import { readActions } from '../telemetry/actions';
import { AppFrame } from './AppFrame';
import { registerRecipeHooks } from './recipeHooks';
import { buildZip } from '../kit/zip';
import { registerLazySurface, registerSurface } from './surfaces';
import './mountSurfaces';

function face(i: number, family = `Family ${i}`): UiFont {
  return { id: `/fonts/${i}.otf#0`, postscriptName: `Family${i}-Regular`, fullName: `${family} Regular`, family, style: 'Regular', loadBlob: async () => new Blob() };
}

function drawer(name: 'Library' | 'Vision'): HTMLElement {
  const element = document.querySelector<HTMLElement>(`aside[aria-label="${name}"]`);
  if (!element) throw new Error(`no ${name} drawer`);
  return element;
}

function isOpen(name: 'Library' | 'Vision') {
  return drawer(name).classList.contains('is-open');
}

function dropFiles(files: File[], target: EventTarget = document) {
  const dataTransfer = { types: ['Files'], files };
  const event = new Event('drop', { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'dataTransfer', { value: dataTransfer });
  act(() => {
    target.dispatchEvent(event);
  });
  return event;
}

beforeEach(() => {
  localStorage.clear();
  history.replaceState(null, '', '/');
  library.setFonts([]);
  library.setQuery('');
  vi.stubGlobal('fetch', vi.fn(async () => new Response('', { status: 404 })));
  Object.defineProperty(navigator, 'sendBeacon', { value: () => true, configurable: true, writable: true });
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('app frame', () => {
  it('opens one drawer at a time and announces each change', () => {
    const surfaces: unknown[] = [];
    const listen = (e: Event) => surfaces.push((e as CustomEvent).detail);
    window.addEventListener('typestead:surface', listen);
    render(<AppFrame inShell={false} />);
    fireEvent.click(screen.getByRole('button', { name: 'skip' }));

    fireEvent.click(screen.getByRole('button', { name: /001 library/ }));
    expect(isOpen('Library')).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: /002 vision/ }));
    expect(isOpen('Library')).toBe(false);
    expect(isOpen('Vision')).toBe(true);
    fireEvent.click(screen.getByTestId('scrim'));
    expect(isOpen('Vision')).toBe(false);
    expect(screen.queryByTestId('scrim')).toBeNull();

    window.removeEventListener('typestead:surface', listen);
    expect(surfaces).toEqual([
      { surface: 'library', open: true },
      { surface: 'library', open: false },
      { surface: 'chat', open: true },
      { surface: 'chat', open: false },
    ]);
    expect(readActions().map((a) => a.kind)).toEqual(['library-open', 'chat-open']);
  });

  it('"/" opens the library outside text fields; Escape closes both drawers', () => {
    render(<AppFrame inShell={false} />);
    fireEvent.click(screen.getByRole('button', { name: 'skip' }));
    fireEvent.click(screen.getByRole('button', { name: /002 vision/ }));

    const slash = fireEvent.keyDown(document.body, { key: '/' });
    expect(slash).toBe(false); // default prevented
    expect(isOpen('Library')).toBe(true);
    expect(isOpen('Vision')).toBe(false);

    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(isOpen('Library')).toBe(false);

    const field = document.createElement('input');
    document.body.appendChild(field);
    expect(fireEvent.keyDown(field, { key: '/' })).toBe(true);
    expect(isOpen('Library')).toBe(false);
    field.remove();
  });

  it('typing "/" in the library search types a slash and keeps the drawer as it is', () => {
    render(<AppFrame inShell={false} />);
    fireEvent.click(screen.getByRole('button', { name: 'skip' }));
    fireEvent.click(screen.getByRole('button', { name: 'search library' }));
    const search = within(drawer('Library')).getByRole('searchbox', { hidden: true });
    expect(fireEvent.keyDown(search, { key: '/' })).toBe(true);
    fireEvent.change(search, { target: { value: 'a/b' } });
    expect(library.getState().query).toBe('a/b');
    expect(within(drawer('Library')).getByRole('button', { name: 'clear search', hidden: true })).toBeTruthy();
  });

  it('the status line counts the library with the singular for one face', () => {
    render(<AppFrame inShell={false} />);
    expect(screen.getByTestId('status-line').textContent).toBe('no library · grant access or upload to begin');
    act(() => library.setFonts([face(1)]));
    expect(screen.getByTestId('status-line').textContent).toBe('1 typeface on file');
    act(() => library.setFonts(Array.from({ length: 12000 }, (_, i) => face(i))));
    expect(screen.getByTestId('status-line').textContent).toBe(`${(12000).toLocaleString()} typefaces on file`);
  });

  it('a start on an empty hash shows the mentor; on "#/color" the color lab instead', async () => {
    render(<AppFrame inShell={false} />);
    // The mentor is loaded on demand, so it appears a moment after the frame.
    expect(await screen.findByRole('dialog', { name: 'the mentor' }, { timeout: 10_000 })).toBeTruthy();
    cleanup();
    history.replaceState(null, '', '/#/color');
    render(<AppFrame inShell={false} />);
    expect(screen.queryByRole('dialog', { name: 'the mentor' })).toBeNull();
    expect(await screen.findByRole('dialog', { name: 'Color lab' }, { timeout: 10_000 })).toBeTruthy();
    expect(readActions().map((a) => a.kind)).toContain('color-open');
  });

  it('closing a route overlay replaces the history entry instead of adding one', async () => {
    history.replaceState(null, '', '/#/learn/kerning');
    render(<AppFrame inShell={false} />);
    const before = history.length;
    const learn = await screen.findByRole('dialog', { name: 'Learn' }, { timeout: 10_000 });
    fireEvent.click(within(learn).getByRole('button', { name: 'close · esc' }));
    expect(location.hash).toBe('');
    expect(history.length).toBe(before);
    expect(screen.queryByRole('dialog', { name: 'Learn' })).toBeNull();
  });

  it('a reveal-kerning request sets the flag and closes the learn overlay', () => {
    history.replaceState(null, '', '/#/learn/kerning');
    render(<AppFrame inShell={false} />);
    act(() => {
      window.dispatchEvent(new CustomEvent('typestead:reveal-kerning'));
    });
    expect(screen.queryByRole('dialog', { name: 'Learn' })).toBeNull();
    expect(location.hash).toBe('');
    expect(screen.getByText('hide kerning + metrics')).toBeTruthy();
  });

  describe('page-wide drop', () => {
    it.each([
      ['a picture', [new File(['x'], 'shot.png', { type: 'image/png' })], 'drop pictures in the vision chat or the mentor, not here.'],
      ['a font', [new File(['x'], 'Chewy.ttf')], 'Chewy.ttf is a font file. add fonts through access → upload, top right.'],
      ['a document', [new File(['x'], 'brief.pdf')], 'brief.pdf: drop documents in the vision chat.'],
      ['anything else', [new File(['x'], 'a.zip')], 'only a recipe.json can be dropped here.'],
    ])('explains what to do with %s', async (_, files, text) => {
      render(<AppFrame inShell={false} />);
      const event = dropFiles(files);
      expect(event.defaultPrevented).toBe(true);
      // A .zip or .json is first looked into, in case it is a sketch kit.
      expect((await screen.findByRole('status')).textContent).toBe(text);
    });

    it.each([
      ['its recipe.json', () => new File([JSON.stringify({ schemaVersion: 1, kind: 'typestead.sketch', strokesByLetter: {} })], 'recipe.json')],
      ['its zip', () => new File([new Uint8Array(buildZip([{ name: 'recipe.json', data: new TextEncoder().encode('{}') }]))], 'kit-recipe.zip')],
    ])('opens a sketch kit dropped as %s in the glyph studio, not in the recipe import', async (_, file) => {
      const importFile = vi.fn(async () => ({ text: 'imported' }));
      registerRecipeHooks({ list: () => [], importFile });
      const opened: (File | null | undefined)[] = [];
      registerSurface('glyphStudio', ({ kitFile }) => {
        opened.push(kitFile);
        return <div role="dialog" aria-label="Glyph editor" />;
      });
      onTestFinished(() => registerLazySurface('glyphStudio', () => import('../glyphs/studio/GlyphEditor')));
      render(<AppFrame inShell={false} />);
      const kit = file();
      dropFiles([kit]);
      await screen.findByRole('dialog', { name: 'Glyph editor' });
      expect(opened).toContain(kit);
      expect(importFile).not.toHaveBeenCalled();
    });

    it('hands a recipe dropped together with pictures to the recipe import and shows the outcome', async () => {
      const importFile = vi.fn(async (file: File) => ({ text: `applied ${file.name}` }));
      registerRecipeHooks({ list: () => [], importFile });
      render(<AppFrame inShell={false} />);
      dropFiles([new File(['x'], 'a.png', { type: 'image/png' }), new File(['{}'], 'Tuning.JSON')]);
      await vi.waitFor(() => expect(importFile).toHaveBeenCalledTimes(1));
      await act(async () => {});
      expect(importFile.mock.calls[0][0].name).toBe('Tuning.JSON');
      expect(screen.getByRole('status').textContent).toBe('applied Tuning.JSON.');
    });

    it('shows a plain failure when the recipe cannot be read', async () => {
      registerRecipeHooks({ list: () => [], importFile: async () => Promise.reject(new SyntaxError('bad json')) });
      vi.spyOn(console, 'error').mockImplementation(() => {});
      render(<AppFrame inShell={false} />);
      dropFiles([new File(['{'], 'recipe.json')]);
      expect((await screen.findByRole('status')).textContent).toBe('could not read that recipe. try again.');
    });

    it('leaves drops on a drop target to that element', () => {
      render(<AppFrame inShell={false} />);
      dropFiles([new File(['x'], 'shot.png', { type: 'image/png' })], drawer('Vision'));
      expect(screen.queryByRole('status')).toBeNull();
    });
  });
});
