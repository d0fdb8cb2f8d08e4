// Favourite faces, kept in local storage and shared between windows of the same origin.
import { useSyncExternalStore } from 'react';
import { isText, localStore, type LocalStore } from '../app/storage';
import type { UiFont } from './uiFont';

export const FAVORITES_KEY = 'typestead:favorites:v1';

/** PostScript name, else id, else family and style joined by a tab. */
export function favoriteKey(font: Pick<UiFont, 'postscriptName' | 'id' | 'family' | 'style'>): string {
  return font.postscriptName || font.id || `${font.family}\t${font.style}`;
}

const isFavoriteKey = (value: unknown): value is string => isText(value) && value.length > 0;

export interface FavoritesStore {
  isFavorite(key: string | undefined): boolean;
  /** The new state of `key`; unchanged when storage refused the write. */
  toggle(key: string | undefined): boolean;
  list(): string[];
  count(): number;
  /** Stable snapshot for React: a new Set after every change. */
  snapshot(): ReadonlySet<string>;
  subscribe(callback: () => void): () => void;
}

export function createFavorites(store: LocalStore = localStore): FavoritesStore {
  // Read once and kept; refreshed on our own writes and on other windows' changes.
  let cache: Set<string> | null = null;
  const current = (): Set<string> => (cache ??= new Set(store.readList(FAVORITES_KEY, isFavoriteKey)));

  return {
    isFavorite: (key) => (key ? current().has(key) : false),
    toggle(key) {
      if (!key) return false;
      const next = new Set(current());
      const now = !next.has(key);
      if (now) next.add(key);
      else next.delete(key);
      const written = store.writeList(FAVORITES_KEY, [...next], isFavoriteKey);
      cache = null;
      return written.ok ? now : !now;
    },
    list: () => [...current()],
    count: () => current().size,
    snapshot: () => current(),
    subscribe(callback) {
      return store.subscribe(FAVORITES_KEY, () => {
        cache = null;
        callback();
      });
    },
  };
}

/** The page's favourites. */
export const favorites = createFavorites();

/** The favourite keys, re-rendering the caller when they change. */
export function useFavoriteSet(): ReadonlySet<string> {
  return useSyncExternalStore(favorites.subscribe, favorites.snapshot, favorites.snapshot);
}
