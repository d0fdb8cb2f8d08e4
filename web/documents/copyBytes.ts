// A copy of a large byte array made in slices, giving the page its turn between them: one copy of
// a print PDF of tens of megabytes holds the window for a few hundred milliseconds on a busy machine.

/** Bytes copied between two turns of the page: a millisecond or two of copying, even on a busy machine. */
export const SLICE_BYTES = 1024 * 1024;

/** Lets the page paint and answer input before going on. */
export function nextTurn(): Promise<void> {
  const scheduler = (globalThis as { scheduler?: { yield?: () => Promise<void> } }).scheduler;
  if (typeof scheduler?.yield === 'function') return scheduler.yield();
  return new Promise((resolve) => setTimeout(resolve, 0));
}

/** A copy of `bytes` in a buffer of its own, exactly as `bytes.slice()` would make it. */
export async function copyInSlices(bytes: Uint8Array, sliceBytes = SLICE_BYTES): Promise<Uint8Array> {
  if (bytes.length <= sliceBytes) return bytes.slice();
  const copy = new Uint8Array(bytes.length);
  for (let at = 0; at < bytes.length; at += sliceBytes) {
    if (at > 0) await nextTurn();
    copy.set(bytes.subarray(at, at + sliceBytes), at);
  }
  return copy;
}
