import { describe, expect, it } from 'vitest';
import { catalogueFrom, type Catalogue } from './models';
import { loadCatalogue, loadStatus, saveKey, testModel } from './modelApi';

type Route = (init?: RequestInit) => Response | Promise<Response>;

function engine(routes: Record<string, Route>): typeof fetch {
  return (async (input: RequestInfo | URL, init?: RequestInit) => {
    const route = routes[String(input)];
    if (!route) return new Response('{"error":"not_found"}', { status: 404 });
    return route(init);
  }) as typeof fetch;
}

const cat = catalogueFrom({
  default: 'c/1',
  models: [
    { id: 'apple/on-device', editions: ['student'] },
    { id: 'c/1', editions: ['student'] },
  ],
}) as Catalogue;

const down = (async () => {
  throw new TypeError('Failed to fetch');
}) as typeof fetch;

describe('loading models', () => {
  it.each([
    ['an engine that is not there', down, 'unreachable'],
    ['a failing list', engine({ '/api/models': () => new Response('boom', { status: 500 }) }), 'failed'],
    ['no models array', engine({ '/api/models': () => Response.json({ default: 'x' }) }), 'failed'],
    ['an empty list', engine({ '/api/models': () => Response.json({ models: [] }) }), 'empty'],
  ])('%s', async (_, fetchFn, problem) => {
    expect((await loadCatalogue(fetchFn)).problem).toBe(problem);
  });

  it('estimates the status from health when the engine has no status endpoint', async () => {
    const fetchFn = engine({ '/api/health': () => Response.json({ ok: true, hasKey: true, localModel: { id: 'apple/on-device', available: true, usable: false } }) });
    const status = await loadStatus(cat, fetchFn);
    expect(status).toMatchObject({
      estimated: true,
      key: { state: 'unknown', reason: 'It has not been checked with OpenRouter yet.' },
      local: { state: 'unavailable', reason: 'Apple Intelligence is not available on this Mac.' },
      models: { 'apple/on-device': { state: 'unavailable' }, 'c/1': { state: 'not_checked' } },
    });
  });

  it('estimates no key and a local model this copy lacks', async () => {
    const status = await loadStatus(cat, engine({ '/api/health': () => Response.json({ ok: true, hasKey: false }) }));
    expect(status).toMatchObject({ key: { state: 'none' }, local: { reason: 'Apple On-Device is not part of this copy of Typestead.' }, models: { 'c/1': { state: 'needs_key' } } });
  });

  it.each([
    ['no engine', down],
    ['an answer without key and models', engine({ '/api/models/status': () => Response.json({ ok: true }) })],
    ['a 500', engine({ '/api/models/status': () => new Response('', { status: 500 }) })],
  ])('no status from %s', async (_, fetchFn) => {
    expect(await loadStatus(cat, fetchFn)).toBeNull();
  });
});

describe('tests and the key', () => {
  it.each([
    ['a 404', engine({}), { state: 'not_checked', reason: 'This copy of Typestead cannot run the test yet.' }],
    ['a failure without a state', engine({ '/api/models/test': () => new Response('{}', { status: 500 }) }), { state: 'unavailable', reason: 'The test could not run (500).' }],
    ['a failure with words', engine({ '/api/models/test': () => Response.json({ message: 'Name the model to test.' }, { status: 400 }) }), { state: 'unavailable', reason: 'Name the model to test.' }],
    ['no engine', down, { state: 'unavailable', reason: 'Typestead is not answering. Quit Typestead and open it again.' }],
    [
      'a time-out',
      (async () => {
        throw new DOMException('t', 'TimeoutError');
      }) as typeof fetch,
      { state: 'unavailable', reason: 'The test took too long and was stopped.' },
    ],
    ['a result', engine({ '/api/models/test': () => Response.json({ model: 'c/1', state: 'works', reason: '', servedModel: 'c/1', ms: 812 }) }), { state: 'works', ms: 812, servedModel: 'c/1' }],
  ])('test: %s', async (_, fetchFn, expected) => {
    const result = await testModel('c/1', false, fetchFn);
    expect(result).toMatchObject(expected);
    expect(typeof result.ms).toBe('number');
  });

  it.each([
    [
      'a rejected key',
      engine({ '/api/settings/model-key': () => Response.json({ ok: false, error: 'key_rejected', message: 'OpenRouter did not accept that key.' }, { status: 400 }) }),
      { ok: false, rejected: true, message: 'OpenRouter did not accept that key.' },
    ],
    ['a refusal without words', engine({ '/api/settings/model-key': () => new Response('', { status: 500 }) }), { ok: false, rejected: false, message: 'That key could not be saved.' }],
    ['no engine', down, { ok: false, message: 'Typestead is not answering, so the key was not saved. Quit Typestead and open it again.' }],
    ['a saved key without a state', engine({ '/api/settings/model-key': () => Response.json({ ok: true, hasKey: true }) }), { ok: true, key: { state: 'unknown', reason: 'It has not been checked with OpenRouter yet.' } }],
    ['a removed key', engine({ '/api/settings/model-key': () => Response.json({ ok: true, hasKey: false }) }), { ok: true, hasKey: false, key: { state: 'none' } }],
  ])('key: %s', async (_, fetchFn, expected) => {
    expect(await saveKey('sk-or-v1-abc', fetchFn)).toMatchObject(expected);
  });
});
