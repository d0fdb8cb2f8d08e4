// Whether the page is going away (a reload, the window closing). From then on the browser cuts
// every open request, so how an answer ends is the browser's doing, not the answer's: what was
// stored as arriving stays stored that way, and reopens as unfinished.
let leaving = false;
const onFirstLeave = new Set<() => void>();

function leave() {
  if (leaving) return;
  leaving = true;
  for (const run of onFirstLeave) run();
}

if (typeof window !== 'undefined') {
  window.addEventListener('beforeunload', leave);
  window.addEventListener('pagehide', leave);
  // Back from the page cache: the page lives on.
  window.addEventListener('pageshow', () => {
    leaving = false;
  });
}

export function isLeaving(): boolean {
  return leaving;
}

/** Runs `fn` once as the page starts to go, before the browser cuts its requests. */
export function whenLeaving(fn: () => void): () => void {
  onFirstLeave.add(fn);
  return () => onFirstLeave.delete(fn);
}
