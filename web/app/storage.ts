// The one way the page reads and writes local storage.
//
// Every stored value can be damaged: edited by hand, written by an older or newer build, cut short
// by a full disk. A store built on this module therefore:
//   - reads through `readValue` (one value) or `readList` (a list of entries) with a guard that
//     accepts only well-formed data; a damaged value reads as the fallback, a damaged entry is
//     skipped and the rest are kept. Reading never throws and never writes.
//   - writes through `writeValue` / `writeList` with the same guard. Before a write replaces text
//     that could not be read in full (not JSON, wrong shape, or entries the guard refused), that
//     text is appended, exactly as it stood, to the list kept under "<key>.damaged", so a write
//     never silently drops what it could not read.
//   - looks at the returned `WriteResult`: storage that is full, blocked or missing is reported as
//     a value, never thrown; the caller decides what the user is told.
//   - listens through `subscribe(key, …)`, which hears writes from this window and other windows.
// Later stores must do the same: no direct localStorage calls, no private try/catch helpers.

export type Guard<T> = (value: unknown) => value is T;

export type WriteFailure = 'unavailable' | 'full' | 'refused';
export type WriteResult = { ok: true } | { ok: false; reason: WriteFailure; message: string };

/** Dispatched on the page after each successful write; other windows hear the browser's own "storage". */
export const STORAGE_CHANGED_EVENT = 'typestead:storage-changed';

export const damagedKey = (key: string): string => `${key}.damaged`;

export interface LocalStore {
  /** Raw text, or null when missing or when storage cannot be read. */
  readText(key: string): string | null;
  readValue<T>(key: string, isValue: Guard<T>, fallback: T): T;
  readList<T>(key: string, isEntry: Guard<T>): T[];
  writeValue<T>(key: string, value: T, isValue: Guard<T>): WriteResult;
  writeList<T>(key: string, entries: readonly T[], isEntry: Guard<T>): WriteResult;
  /** Plain text that is never parsed (a flag like "1"); nothing to keep aside. */
  writeText(key: string, text: string): WriteResult;
  remove(key: string): WriteResult;
  /** Every key held now, or none when storage cannot be read. */
  keys(): string[];
  /** Calls back after every change of `key` here or in another window (or a clear); returns the unsubscribe. */
  subscribe(key: string, callback: () => void): () => void;
}

type Parsed = { ok: true; value: unknown } | { ok: false };

function parse(raw: string): Parsed {
  try {
    return { ok: true, value: JSON.parse(raw) };
  } catch {
    return { ok: false };
  }
}

function failure(error: unknown): WriteResult {
  const name = (error as { name?: string })?.name ?? '';
  const code = (error as { code?: number })?.code;
  const message = error instanceof Error ? error.message : String(error);
  const full = name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED' || code === 22;
  return { ok: false, reason: full ? 'full' : 'refused', message };
}

const UNAVAILABLE: WriteResult = { ok: false, reason: 'unavailable', message: 'local storage is not available' };

export function createLocalStore(
  area: () => Storage | null | undefined = () => globalThis.localStorage,
  events: EventTarget | undefined = typeof window === 'undefined' ? undefined : window,
): LocalStore {
  const storage = (): Storage | null => {
    try {
      return area() ?? null;
    } catch {
      return null; // a sandboxed page throws on the mere access
    }
  };

  const readText = (key: string): string | null => {
    try {
      return storage()?.getItem(key) ?? null;
    } catch {
      return null;
    }
  };

  const announce = (key: string) => events?.dispatchEvent(new CustomEvent(STORAGE_CHANGED_EVENT, { detail: { key } }));

  const setRaw = (key: string, text: string): WriteResult => {
    const store = storage();
    if (!store) return UNAVAILABLE;
    try {
      store.setItem(key, text);
    } catch (error) {
      return failure(error);
    }
    return { ok: true };
  };

  /** Appends a text to "<key>.damaged" (a JSON list of strings), keeping whatever was there already. */
  const keepAside = (key: string, text: string | null): WriteResult => {
    if (text === null) return { ok: true };
    const aside = damagedKey(key);
    const before = readText(aside);
    let kept: string[] = [];
    if (before !== null) {
      const parsed = parse(before);
      const readable = parsed.ok && Array.isArray(parsed.value) && parsed.value.every((t) => typeof t === 'string');
      kept = readable ? (parsed as { value: string[] }).value : [before];
    }
    return setRaw(aside, JSON.stringify([...kept, text]));
  };

  /** The stored text at `key` when a reader would not see all of it: the whole text, to keep aside. */
  const unreadable = (key: string, readsWhole: (value: unknown) => boolean): string | null => {
    const raw = readText(key);
    if (raw === null) return null;
    const parsed = parse(raw);
    return parsed.ok && readsWhole(parsed.value) ? null : raw;
  };

  const write = (key: string, text: string, damaged: string | null): WriteResult => {
    const aside = keepAside(key, damaged);
    if (!aside.ok) return aside;
    const result = setRaw(key, text);
    if (result.ok) announce(key);
    return result;
  };

  return {
    readText,

    readValue(key, isValue, fallback) {
      const raw = readText(key);
      if (raw === null) return fallback;
      const parsed = parse(raw);
      return parsed.ok && isValue(parsed.value) ? parsed.value : fallback;
    },

    readList(key, isEntry) {
      const raw = readText(key);
      if (raw === null) return [];
      const parsed = parse(raw);
      if (!parsed.ok || !Array.isArray(parsed.value)) return [];
      return (parsed.value as unknown[]).filter(isEntry);
    },

    writeValue(key, value, isValue) {
      return write(key, JSON.stringify(value), unreadable(key, isValue));
    },

    writeList(key, entries, isEntry) {
      const whole = (stored: unknown) => Array.isArray(stored) && stored.every(isEntry);
      return write(key, JSON.stringify(entries), unreadable(key, whole));
    },

    writeText(key, text) {
      const result = setRaw(key, text);
      if (result.ok) announce(key);
      return result;
    },

    remove(key) {
      const store = storage();
      if (!store) return UNAVAILABLE;
      try {
        store.removeItem(key);
      } catch (error) {
        return failure(error);
      }
      announce(key);
      return { ok: true };
    },

    keys() {
      const store = storage();
      if (!store) return [];
      try {
        return Array.from({ length: store.length }, (_, i) => store.key(i)).filter((k): k is string => k !== null);
      } catch {
        return [];
      }
    },

    subscribe(key, callback) {
      if (!events) return () => {};
      const onLocal = (e: Event) => {
        if ((e as CustomEvent<{ key?: string }>).detail?.key === key) callback();
      };
      const onOtherWindow = (e: Event) => {
        const changed = (e as StorageEvent).key;
        if (changed === key || changed === null) callback();
      };
      events.addEventListener(STORAGE_CHANGED_EVENT, onLocal);
      events.addEventListener('storage', onOtherWindow);
      return () => {
        events.removeEventListener(STORAGE_CHANGED_EVENT, onLocal);
        events.removeEventListener('storage', onOtherWindow);
      };
    },
  };
}

/** The page's local storage. */
export const localStore: LocalStore = createLocalStore();

// Guards shared by the stores. Lengths are capped so a runaway value cannot flood the interface.

export const MAX_TEXT = 4096;

export const isText = (value: unknown, max = MAX_TEXT): value is string =>
  typeof value === 'string' && value.length <= max;

export const isFiniteNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

export const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** A plain object whose values are all finite numbers (axis values, pair nudges). */
export const isNumberMap = (value: unknown): value is Record<string, number> =>
  isRecord(value) && Object.entries(value).every(([k, v]) => isText(k, 64) && isFiniteNumber(v));
