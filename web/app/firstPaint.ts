// The page's first paint, for work that must not hold it back: code of surfaces that are not on
// screen yet loads once the frame has been painted and the page's first engine answer is in (or
// has been waited for long enough), when the page's thread is idle. Only the page's entry holds
// work back; until it does (tests, other entries), everything runs at once.
let painted = true;
const listeners = new Set<() => void>();

export function hasPainted(): boolean {
  return painted;
}

export function subscribeFirstPaint(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Runs `work` once the first paint has been released (at once if it has); answers a cancel. */
export function afterFirstPaint(work: () => void): () => void {
  if (painted) {
    work();
    return () => {};
  }
  const listener = () => {
    listeners.delete(listener);
    work();
  };
  listeners.add(listener);
  return () => listeners.delete(listener);
}

type Later = (callback: () => void) => void;

export interface HoldOptions {
  /** Also waits for this (the first engine answer), but no longer than `waitAtMostMs` after the paint. */
  first?: Promise<unknown>;
  waitAtMostMs?: number;
  frame?: Later;
  idle?: Later;
  timer?: (callback: () => void, ms: number) => void;
}

const frameCallback: Later = (callback) => requestAnimationFrame(() => callback());
const idleCallback: Later = (callback) =>
  typeof requestIdleCallback === 'function' ? requestIdleCallback(() => callback(), { timeout: 200 }) : setTimeout(callback, 0);
const timerCallback = (callback: () => void, ms: number) => void setTimeout(callback, ms);

/** Holds work back from now until the next frame has been painted (and the options' waits). */
export function holdUntilFirstPaint(options: HoldOptions = {}): void {
  const { first, waitAtMostMs = 500, frame = frameCallback, idle = idleCallback, timer = timerCallback } = options;
  painted = false;
  let released = false;
  const release = () => {
    if (released) return;
    released = true;
    idle(() => {
      painted = true;
      [...listeners].forEach((listener) => listener());
    });
  };
  // A frame callback runs before its frame is painted; the one after it, once it has been.
  frame(() =>
    frame(() => {
      if (!first) return release();
      first.then(release, release);
      timer(release, waitAtMostMs);
    }),
  );
}
