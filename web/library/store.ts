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
  /**
   * Starts a replacement of one origin's faces that is filled over many tasks and shown in one
   * commit, so a library of tens of thousands of faces never costs the frame that shows it more
   * than putting the lists together.
   */
  stage(origin: FontOrigin): StagedFonts;
  setQuery(query: string): void;
  addFont(font: UiFont): void;
  /** Adds faces whose id is not in the library yet. */
  addFonts(fonts: readonly UiFont[], origin?: FontOrigin): void;
}

export interface StagedFonts {
  /** Adds a face unless one with its id was staged before. */
  add(font: UiFont): void;
  readonly size: number;
  /**
   * Replaces the origin's faces with the staged ones. A replacement of the same origin started
   * later and already shown wins: a slow scan finishing late never overwrites a newer one.
   */
  commit(): void;
}

// One origin's faces, each id once, with the ids for lookups across origins.
interface Part {
  fonts: UiFont[];
  ids: Set<string>;
  /** Which replacement of the origin this is; a later one is never overwritten by an earlier. */
  serial: number;
}

export function createLibraryStore(): LibraryStore {
  let state: LibraryState = { fonts: [], query: '' };
  const parts = new Map<FontOrigin, Part>();
  const listeners = new Set<() => void>();
  let serials = 0;
  const commit = (next: LibraryState) => {
    state = next;
    listeners.forEach((l) => l());
  };
  const emptyPart = (): Part => ({ fonts: [], ids: new Set(), serial: ++serials });
  const addTo = (part: Part, font: UiFont): boolean => {
    if (part.ids.has(font.id)) return false;
    part.ids.add(font.id);
    part.fonts.push(font);
    return true;
  };
  const inLibrary = (id: string) => [...parts.values()].some((part) => part.ids.has(id));
  // One face per id across origins: the earlier origin wins, as a scanned file outranks its upload.
  // Each part's ids are known already, so only faces of later origins are looked up.
  const joined = (): UiFont[] => {
    const fonts: UiFont[] = [];
    const earlier: Set<string>[] = [];
    for (const origin of ORIGINS) {
      const part = parts.get(origin);
      if (!part) continue;
      for (const font of part.fonts) {
        if (!earlier.some((ids) => ids.has(font.id))) fonts.push(font);
      }
      earlier.push(part.ids);
    }
    return fonts;
  };
  const replace = (origin: FontOrigin, part: Part) => {
    const current = parts.get(origin);
    if (current && current.serial > part.serial) return;
    parts.set(origin, part);
    commit({ ...state, fonts: joined() });
  };
  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    setFonts(fonts, origin) {
      if (origin === undefined) parts.clear();
      const part = emptyPart();
      fonts.forEach((font) => addTo(part, font));
      replace(origin ?? 'scan', part);
    },
    stage(origin) {
      const part = emptyPart();
      return {
        add: (font) => void addTo(part, font),
        get size() {
          return part.fonts.length;
        },
        commit: () => replace(origin, part),
      };
    },
    setQuery(query) {
      if (query !== state.query) commit({ ...state, query });
    },
    addFont(font) {
      this.addFonts([font]);
    },
    addFonts(fonts, origin = 'scan') {
      // Faces added one by one are no replacement: a replacement staged before still lands.
      const part = parts.get(origin) ?? { fonts: [], ids: new Set<string>(), serial: 0 };
      const added = fonts.filter((font) => !inLibrary(font.id) && addTo(part, font));
      if (added.length === 0) return;
      parts.set(origin, part);
      commit({ ...state, fonts: joined() });
    },
  };
}

/** The page's library. */
export const library = createLibraryStore();

export function useLibrary(store: LibraryStore = library): LibraryState {
  return useSyncExternalStore(store.subscribe, store.getState, store.getState);
}
