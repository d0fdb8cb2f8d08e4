// Every mentor value in local storage goes through here. A value that cannot be parsed or has the
// wrong shape reads as absent and is left where it is: nothing is rewritten on a read, so a later
// version can still recover what this one could not read.

export type Check<T> = (value: unknown) => T | null;

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function readRaw(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function readJson<T>(key: string, check: Check<T>): T | null {
  const raw = readRaw(key);
  if (raw === null) return null;
  try {
    return check(JSON.parse(raw));
  } catch {
    return null;
  }
}

/** Writes a value; false when the browser refused (quota, private mode, storage switched off). */
export function writeRaw(key: string, value: string): boolean {
  try {
    const s = storage();
    if (!s) return false;
    s.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

export function writeJson(key: string, value: unknown): boolean {
  return writeRaw(key, JSON.stringify(value));
}

export function removeKey(key: string): void {
  try {
    storage()?.removeItem(key);
  } catch {
    // Nothing to do: a key that cannot be removed is simply read again next time.
  }
}

export function storedKeys(): string[] {
  const s = storage();
  if (!s) return [];
  try {
    return Array.from({ length: s.length }, (_, i) => s.key(i)).filter((k): k is string => k !== null);
  } catch {
    return [];
  }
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
