import { describe, expect, it } from 'vitest';
import { keySummary, notSavedMessage, shortKeyLabel } from './keySummary';
import type { KeyStatus } from './models';

describe('key summaries', () => {
  it.each<[string, KeyStatus | null, string, string]>([
    ['no status', null, 'Key not checked yet.', 'not checked'],
    ['none', { state: 'none' }, 'No key saved yet.', 'none yet'],
    ['free tier', { state: 'works', isFreeTier: true }, 'Key works · free models only until you add credits', 'works · free models only'],
    ['balance', { state: 'works', limitRemaining: 4.5 }, 'Key works · $4.50 left', 'works · $4.50 left'],
    ['no limit', { state: 'works', limitRemaining: null }, "Key works. Your balance is on OpenRouter's credits page.", 'works'],
    ['no credits', { state: 'no_credits' }, 'Key saved, but it has no credits. The free model still works.', 'out of credits'],
    ['rejected with a reason', { state: 'rejected', reason: 'User not found' }, 'OpenRouter did not accept this key: User not found.', 'rejected'],
    ['rejected with a sentence', { state: 'rejected', reason: 'User not found.' }, 'OpenRouter did not accept this key: User not found.', 'rejected'],
    ['rejected, the reason repeats the summary', { state: 'rejected', reason: 'OpenRouter did not accept this key' }, 'OpenRouter did not accept this key.', 'rejected'],
    ['rejected, empty braces', { state: 'rejected', reason: '{}' }, 'OpenRouter did not accept this key.', 'rejected'],
    ['unknown with a sentence', { state: 'unknown', reason: 'It has not been checked with OpenRouter yet.' }, 'Key saved. It has not been checked with OpenRouter yet.', 'saved, not checked'],
    ['unknown without a stop', { state: 'unknown', reason: 'OpenRouter could not be reached to check it' }, 'Key saved. OpenRouter could not be reached to check it.', 'saved, not checked'],
    ['unknown without a reason', { state: 'unknown' }, 'Key saved, but OpenRouter could not be reached to check it.', 'saved, not checked'],
  ])('%s', (_, key, summary, short) => {
    expect(keySummary(key)).toBe(summary);
    expect(shortKeyLabel(key)).toBe(short);
  });

  it.each([
    ['OpenRouter did not accept that key.', 'OpenRouter did not accept that key. It was not saved.'],
    ['That key is too short', 'That key is too short. It was not saved.'],
  ])('a refused key: %s', (message, text) => {
    expect(notSavedMessage(message)).toBe(text);
  });
});
