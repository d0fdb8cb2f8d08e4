// Favourite faces, kept in local storage and shared between windows of the same origin.
import type { UiFont } from './uiFont';

export const FAVORITES_KEY = 'typestead:favorites:v1';
export const FAVORITES_CHANGED = 'typestead:favorites-changed';

/** PostScript name, else id, else family and style joined by a tab. */
export function favoriteKey(font: Pick<UiFont, 'postscriptName' | 'id' | 'family' | 'style'>): string {
  return font.postscriptName || font.id || `${font.family}\t${font.style}`;
}

export function parseFavorites(raw: string | null): string[] {
  if (!raw) return [];
  try {
    const value: unknown = JSON.parse(raw);
    return Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [];
  } catch {
    return [];
  }
}

export interface FavoritesStore {
  isFavorite(key: string | undefined): boolean;
  toggle(key: string | undefined): boolean;
  list(): string[];
  count(): number;
  /** Stable snapshot for React: a new Set after every change. */
  snapshot(): ReadonlySet<string>;
  subscribe(callback: () => void): () => void;
}

function safeStorage(getStorage: () => Storage | undefined) {
  return {
    read(): string | null {
      try {
        return getStorage()?.getItem(FAVORITES_KEY) ?? null;
      } catch {
        return null;
      }
    },
    write(value: string): void {
      try {
        getStorage()?.setItem(FAVORITES_KEY, value);
      } catch {
        // storage full or blocked: favourites simply do not persist
      }
    },
  };
}

export function createFavorites(
  getStorage: () => Storage | undefined = () => globalThis.localStorage,
  target: EventTarget | undefined = globalThis.window,
): FavoritesStore {
  const storage = safeStorage(getStorage);
  // Parsed once and kept; refreshed on our own writes and on other windows' storage events.
  let cache: Set<string> | null = null;
  const current = (): Set<string> => (cache ??= new Set(parseFavorites(storage.read())));

  const store: FavoritesStore = {
    isFavorite: (key) => (key ? current().has(key) : false),
    toggle(key) {
      if (!key) return false;
      const next = new Set(current());
      const now = !next.has(key);
      if (now) next.add(key);
      else next.delete(key);
      storage.write(JSON.stringify([...next]));
      // Read back so an unwritable storage reads as empty, as everywhere else.
      cache = null;
      target?.dispatchEvent(new Event(FAVORITES_CHANGED));
      return now;
    },
    list: () => [...current()],
    count: () => current().size,
    snapshot: () => current(),
    subscribe(callback) {
      const onChange = () => {
        cache = null;
        callback();
      };
      const onStorage = (e: Event) => {
        if ((e as StorageEvent).key === FAVORITES_KEY || (e as StorageEvent).key === null) onChange();
      };
      target?.addEventListener(FAVORITES_CHANGED, onChange);
      target?.addEventListener('storage', onStorage);
      return () => {
        target?.removeEventListener(FAVORITES_CHANGED, onChange);
        target?.removeEventListener('storage', onStorage);
      };
    },
  };
  return store;
}

/** The page's favourites. */
export const favorites = createFavorites();
