import { describe, expect, it, vi } from 'vitest';

const listing = { default: 'c/1', models: [{ id: 'c/1', editions: ['student'] }] };

// A fetch that answers the catalogue with the given responses in turn and counts its calls.
function engine(...answers: Array<() => Promise<Response>>) {
  return vi.fn(((input: RequestInfo | URL) => {
    expect(String(input)).toBe('/api/models');
    const next = answers.shift() ?? (async () => Response.json(listing));
    return next();
  }) as typeof fetch);
}

// A fresh page: the modules loaded anew, so no early answer is left from another test. Sends the
// early request through `fetchFn` (unless null) and answers the page's loadCatalogue.
async function early(fetchFn: typeof fetch | null, at = Date.now()) {
  vi.resetModules();
  const { requestCatalogueEarly } = await import('./earlyCatalogue');
  const { loadCatalogue } = await import('./modelApi');
  if (fetchFn) requestCatalogueEarly(fetchFn, at);
  return loadCatalogue;
}

describe('the catalogue asked for at page start', () => {
  it('is the answer of the first load, and only of the first', async () => {
    const fetchFn = engine();
    const load = await early(fetchFn);
    expect(fetchFn).toHaveBeenCalledTimes(1);
    expect((await load(fetchFn)).catalogue?.models.map((m) => m.id)).toEqual(['c/1']);
    expect(fetchFn).toHaveBeenCalledTimes(1);
    await load(fetchFn);
    expect(fetchFn).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['asked through another fetch', (f: typeof fetch) => early(f), () => engine()],
    ['older than ten seconds', (f: typeof fetch) => early(f, Date.now() - 10_001), null],
  ])('is left unused when %s', async (_label, start, other) => {
    const fetchFn = engine();
    const load = await start(fetchFn);
    const loader = other ? other() : fetchFn;
    expect((await load(loader)).problem).toBeUndefined();
    expect(loader).toHaveBeenCalledTimes(other ? 1 : 2);
  });

  it('a failed early request is sent again by the load; a refusal is kept as it came', async () => {
    const failing = engine(async () => Promise.reject(new TypeError('Failed to fetch')));
    const load = await early(failing);
    expect((await load(failing)).catalogue?.models).toHaveLength(1);
    expect(failing).toHaveBeenCalledTimes(2);

    const refusing = engine(async () => new Response('boom', { status: 500 }));
    const loadRefused = await early(refusing);
    expect((await loadRefused(refusing)).problem).toBe('failed');
    expect(refusing).toHaveBeenCalledTimes(1);
  });

  it('without an early request the load asks as before', async () => {
    const fetchFn = engine();
    const load = await early(null);
    expect((await load(fetchFn)).catalogue?.models).toHaveLength(1);
    expect(fetchFn).toHaveBeenCalledTimes(1);
  });
});
