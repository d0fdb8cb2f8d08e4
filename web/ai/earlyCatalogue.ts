// The model catalogue asked for as the page starts. The surfaces that show it (the mentor, the
// vision chat) load their code on demand, so their first engine call would otherwise wait for
// that code to arrive and run; asked here, the answer travels meanwhile. Kept free of imports so
// the entry carries nothing more for it.

type Fetch = typeof fetch;

const CATALOGUE_PATH = '/api/models';
const TIMEOUT_MS = 8000;
/** An early answer older than this is left unused: the catalogue is asked for afresh. */
const FRESH_MS = 10_000;

let early: { fetchFn: Fetch; at: number; answer: Promise<Response> } | null = null;

/** The catalogue request as every caller sends it. */
export function requestCatalogue(fetchFn: Fetch): Promise<Response> {
  return fetchFn(CATALOGUE_PATH, { signal: AbortSignal.timeout(TIMEOUT_MS) });
}

/**
 * Sends the catalogue request now, once; the first load through the same fetch takes its answer.
 * Answers when the request settles (either way), for start-up work that should come after it.
 */
export function requestCatalogueEarly(fetchFn: Fetch = fetch, now: number = Date.now()): Promise<void> {
  if (early) return early.answer.then(() => {}, () => {});
  const answer = requestCatalogue(fetchFn);
  // A failure is met by the load that takes the answer, if any does.
  const settled = answer.then(() => {}, () => {});
  early = { fetchFn, at: now, answer };
  return settled;
}

/**
 * The early answer, handed out once, when it was asked through `fetchFn` and is still fresh. An
 * early request that failed (sent while the engine was still starting, its time running out
 * before anyone waited for it) is sent again, so asking early never answers worse than asking late.
 */
export function takeEarlyCatalogue(fetchFn: Fetch, now: number = Date.now()): Promise<Response> | null {
  if (!early || early.fetchFn !== fetchFn) return null;
  const { at, answer } = early;
  early = null;
  return now - at <= FRESH_MS ? answer.catch(() => requestCatalogue(fetchFn)) : null;
}
