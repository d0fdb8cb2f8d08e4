// Keeps the number of faces the page holds in memory small: the least recently used face is
// released once more than `capacity` are held, except faces someone holds on to (the picked one).

export interface FaceLru {
  /** Marks a face as just used; may release the oldest one. */
  touch(key: string): void;
  has(key: string): boolean;
  size(): number;
}

const held = new Map<string, number>();

/** Keeps a face out of every LRU's reach until the returned function is called. */
export function holdFace(key: string): () => void {
  held.set(key, (held.get(key) ?? 0) + 1);
  let released = false;
  return () => {
    if (released) return;
    released = true;
    const n = (held.get(key) ?? 1) - 1;
    if (n <= 0) held.delete(key);
    else held.set(key, n);
  };
}

export function isHeld(key: string): boolean {
  return held.has(key);
}

export function createFaceLru(capacity: number, release: (key: string) => void): FaceLru {
  // A Map iterates in insertion order: re-inserting on touch keeps the oldest first.
  const order = new Map<string, true>();
  return {
    touch(key) {
      order.delete(key);
      order.set(key, true);
      if (order.size <= capacity) return;
      for (const candidate of order.keys()) {
        if (order.size <= capacity) break;
        if (candidate === key || isHeld(candidate)) continue;
        order.delete(candidate);
        release(candidate);
      }
    },
    has: (key) => order.has(key),
    size: () => order.size,
  };
}
