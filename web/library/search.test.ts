import { describe, expect, it, vi } from 'vitest';
import { searchFonts } from './search';
import { createLibraryStore } from './store';
import type { UiFont } from './uiFont';

function face(id: string, family: string, style: string, fullName = `${family} ${style}`): UiFont {
  return { id, postscriptName: id, fullName, family, style };
}

const fonts = [
  face('a', 'Inter Tight', 'Bold'),
  face('b', 'Chewy', 'Regular'),
  face('c', 'Acme', 'Light', 'Acme Light Condensed'),
];

describe('searchFonts', () => {
  it.each([
    ['', ['a', 'b', 'c']],
    ['   ', ['a', 'b', 'c']],
    ['BOLD', ['a']],
    ['  chewy ', ['b']],
    ['condensed', ['c']],
    ['tight b', ['a']],
    ['i', ['a', 'c']],
    ['zzz', []],
  ])('%j', (query, ids) => {
    expect(searchFonts(fonts, query).map((f) => f.id)).toEqual(ids);
  });

  it('an empty query answers the same list, not a copy', () => {
    expect(searchFonts(fonts, '')).toBe(fonts);
  });
});

describe('library store', () => {
  it('adds fonts in order, skipping ids already present', () => {
    const store = createLibraryStore();
    store.setFonts([fonts[0]]);
    store.addFonts([fonts[0], fonts[1], face('b', 'Dup', 'Regular'), fonts[2]]);
    expect(store.getState().fonts.map((f) => f.id)).toEqual(['a', 'b', 'c']);
  });

  it('adding only known ids or nothing leaves the state alone and notifies nobody', () => {
    const store = createLibraryStore();
    store.setFonts(fonts);
    const before = store.getState();
    const listener = vi.fn();
    store.subscribe(listener);
    store.addFonts([fonts[1], fonts[2]]);
    store.addFonts([]);
    store.addFont(fonts[0]);
    expect(listener).not.toHaveBeenCalled();
    expect(store.getState()).toBe(before);
  });

  it.each([
    ['a rescan', 'scan', ['b2', 'up', 'g']],
    ['new uploads', 'upload', ['a', 'b2', 'g']],
    ['a new catalogue', 'catalogue', ['a', 'up', 'b2']],
  ] as const)('%s replaces only its own faces', (_id, origin, ids) => {
    const store = createLibraryStore();
    store.setFonts([face('a', 'Scanned', 'Regular')], 'scan');
    store.addFonts([face('up', 'Uploaded', 'Regular')], 'upload');
    store.setFonts([face('g', 'Catalogue', 'Regular')], 'catalogue');
    store.setFonts([face('b2', 'Fresh', 'Regular')], origin);
    expect(store.getState().fonts.map((f) => f.id)).toEqual(ids);
  });

  it('setting fonts replaces the list and the ids that count as present', () => {
    const store = createLibraryStore();
    store.setFonts([fonts[0]]);
    store.setFonts([fonts[1]]);
    store.addFont(fonts[0]);
    expect(store.getState().fonts.map((f) => f.id)).toEqual(['b', 'a']);
  });
});
