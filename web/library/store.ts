// The one library of the page: every face from every source, in the order the sources answered.
import { useSyncExternalStore } from 'react';
import type { UiFont } from './uiFont';

export interface LibraryState {
  fonts: readonly UiFont[];
  query: string;
}

export interface LibraryStore {
  getState(): LibraryState;
  subscribe(listener: () => void): () => void;
  setFonts(fonts: readonly UiFont[]): void;
  setQuery(query: string): void;
  addFont(font: UiFont): void;
  addFonts(fonts: readonly UiFont[]): void;
}

export function createLibraryStore(): LibraryStore {
  let state: LibraryState = { fonts: [], query: '' };
  let ids = new Set<string>();
  const listeners = new Set<() => void>();
  const commit = (next: LibraryState) => {
    state = next;
    listeners.forEach((l) => l());
  };
  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    setFonts(fonts) {
      ids = new Set(fonts.map((f) => f.id));
      commit({ ...state, fonts });
    },
    setQuery(query) {
      if (query !== state.query) commit({ ...state, query });
    },
    addFont(font) {
      this.addFonts([font]);
    },
    addFonts(fonts) {
      const fresh: UiFont[] = [];
      for (const font of fonts) {
        if (ids.has(font.id)) continue;
        ids.add(font.id);
        fresh.push(font);
      }
      if (fresh.length > 0) commit({ ...state, fonts: [...state.fonts, ...fresh] });
    },
  };
}

/** The page's library. */
export const library = createLibraryStore();

export function useLibrary(store: LibraryStore = library): LibraryState {
  return useSyncExternalStore(store.subscribe, store.getState, store.getState);
}
