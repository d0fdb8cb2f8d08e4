import { describe, expect, it } from 'vitest';
import { engineHealth } from './engineHealth';

describe('engineHealth', () => {
  it.each([
    [
      'a healthy engine with a key and a usable local model',
      async () => new Response('{"ok":true,"hasKey":true,"defaultModel":"m/1","localModel":{"id":"apple/on-device","available":true,"usable":true,"state":"ready","reason":""}}'),
      { reachable: true, hasKey: true, defaultModel: 'm/1', localModel: { id: 'apple/on-device', available: true, usable: true, state: 'ready', reason: '' } },
    ],
    [
      'a local model that is not part of this copy',
      async () => new Response('{"ok":true,"localModel":{"available":false,"usable":false}}'),
      { reachable: true, hasKey: false, localModel: { id: 'apple/on-device', available: false, usable: false } },
    ],
    ['a local model sent as bare text is not read as one', async () => new Response('{"ok":true,"localModel":"l"}'), { reachable: true, hasKey: false }],
    ['a healthy engine without a key', async () => new Response('{"ok":true}'), { reachable: true, hasKey: false }],
    ['a refusing engine', async () => new Response('{"error":"token_required"}', { status: 401 }), { reachable: true, hasKey: false }],
    ['no engine', async () => Promise.reject(new TypeError('Failed to fetch')), { reachable: false, hasKey: false }],
    ['a time-out', async () => Promise.reject(new DOMException('timed out', 'TimeoutError')), { reachable: false, hasKey: false }],
  ])('%s', async (_, fetchFn, health) => {
    expect(await engineHealth(fetchFn as typeof fetch)).toEqual(health);
  });
});
