import { describe, expect, it } from 'vitest';
import { engineHealth } from './engineHealth';

describe('engineHealth', () => {
  it.each([
    ['a healthy engine with a key', async () => new Response('{"ok":true,"hasKey":true,"defaultModel":"m/1","localModel":"l"}'), { reachable: true, hasKey: true, defaultModel: 'm/1', localModel: 'l' }],
    ['a healthy engine without a key', async () => new Response('{"ok":true}'), { reachable: true, hasKey: false }],
    ['a refusing engine', async () => new Response('{"error":"token_required"}', { status: 401 }), { reachable: true, hasKey: false }],
    ['no engine', async () => Promise.reject(new TypeError('Failed to fetch')), { reachable: false, hasKey: false }],
    ['a time-out', async () => Promise.reject(new DOMException('timed out', 'TimeoutError')), { reachable: false, hasKey: false }],
  ])('%s', async (_, fetchFn, health) => {
    expect(await engineHealth(fetchFn as typeof fetch)).toEqual(health);
  });
});
