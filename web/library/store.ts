// The one library of the page: every face from every source. Faces come from three origins that
// change independently: a scan of the machine (native or the browser's local fonts), files the user
// uploaded, and the catalogue. Replacing one origin never touches the others, so a rescan after a
// font-folder change keeps the uploads and the catalogue.
import { useSyncExternalStore } from 'react';
import type { UiFont } from './uiFont';

export type FontOrigin = 'scan' | 'upload' | 'catalogue';

/** Order of the origins in the list: local faces first, the catalogue after them. */
const ORIGINS: readonly FontOrigin[] = ['scan', 'upload', 'catalogue'];

export interface LibraryState {
  fonts: readonly UiFont[];
  query: string;
}

export interface LibraryStore {
  getState(): LibraryState;
  subscribe(listener: () => void): () => void;
  /** Replaces the faces of one origin (by default the whole library, as the scan). */
  setFonts(fonts: readonly UiFont[], origin?: FontOrigin): void;
  setQuery(query: string): void;
  addFont(font: UiFont): void;
  /** Adds faces whose id is not in the library yet. */
  addFonts(fonts: readonly UiFont[], origin?: FontOrigin): void;
}

export function createLibraryStore(): LibraryStore {
  let state: LibraryState = { fonts: [], query: '' };
  const parts = new Map<FontOrigin, readonly UiFont[]>();
  const listeners = new Set<() => void>();
  const commit = (next: LibraryState) => {
    state = next;
    listeners.forEach((l) => l());
  };
  // One face per id across origins: the earlier origin wins, as a scanned file outranks its upload.
  const joined = (): UiFont[] => {
    const seen = new Set<string>();
    const fonts: UiFont[] = [];
    for (const origin of ORIGINS) {
      for (const font of parts.get(origin) ?? []) {
        if (seen.has(font.id)) continue;
        seen.add(font.id);
        fonts.push(font);
      }
    }
    return fonts;
  };
  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    setFonts(fonts, origin) {
      if (origin === undefined) parts.clear();
      parts.set(origin ?? 'scan', fonts);
      commit({ ...state, fonts: joined() });
    },
    setQuery(query) {
      if (query !== state.query) commit({ ...state, query });
    },
    addFont(font) {
      this.addFonts([font]);
    },
    addFonts(fonts, origin = 'scan') {
      const known = new Set(state.fonts.map((f) => f.id));
      const fresh = fonts.filter((f) => !known.has(f.id) && known.add(f.id));
      if (fresh.length === 0) return;
      parts.set(origin, [...(parts.get(origin) ?? []), ...fresh]);
      commit({ ...state, fonts: joined() });
    },
  };
}

/** The page's library. */
export const library = createLibraryStore();

export function useLibrary(store: LibraryStore = library): LibraryState {
  return useSyncExternalStore(store.subscribe, store.getState, store.getState);
}
