// The mentor's stored values, read and written through the page's one storage module. Readers
// here also turn what they read into the mentor's own shapes; a value that does not read reads
// as absent and is left where it is.
import { localStore, type Guard } from '../app/storage';

export type Check<T> = (value: unknown) => T | null;

const anyValue = (_value: unknown): _value is unknown => true;

export function readRaw(key: string): string | null {
  return localStore.readText(key);
}

export function readJson<T>(key: string, check: Check<T>): T | null {
  const raw = localStore.readText(key);
  if (raw === null) return null;
  try {
    return check(JSON.parse(raw));
  } catch {
    return null;
  }
}

/**
 * Writes a value; false when the browser refused (storage full or switched off). Stored text that
 * `readsWhole` would not accept is kept aside by the storage module before it is replaced.
 */
export function writeJson<T>(key: string, value: T, readsWhole: Guard<unknown> = anyValue): boolean {
  return localStore.writeValue(key, value, readsWhole).ok;
}

/** A plain flag such as "off", stored as it is. */
export function writeFlag(key: string, flag: string): boolean {
  return localStore.writeText(key, flag).ok;
}

export function removeKey(key: string): void {
  localStore.remove(key);
}

export function storedKeys(): string[] {
  return localStore.keys();
}

export const isObject = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

/** Text fields accept numbers (converted); anything else is "". */
export function text(v: unknown): string {
  if (typeof v === 'string') return v;
  if (typeof v === 'number' && Number.isFinite(v)) return String(v);
  return '';
}

export function texts(v: unknown): string[] {
  return Array.isArray(v) ? v.map(text).filter((t) => t.trim() !== '') : [];
}
