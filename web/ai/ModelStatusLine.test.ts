import { describe, expect, it } from 'vitest';
import { catalogueFrom, type Catalogue, type ModelStatus } from './models';
import { statusLineText, testResultText } from './ModelStatusLine';

const NOW = Date.parse('2026-12-15T14:00:00Z');
const cat = catalogueFrom({ models: [{ id: 'apple/on-device', label: 'Apple On-Device', editions: ['student'] }, { id: 'c/1', label: 'Cloud One', editions: ['student'] }] }) as Catalogue;
const base: ModelStatus = { key: { state: 'works' }, local: { state: 'ready' }, models: {}, checkedAt: '', estimated: false };

describe('status line', () => {
  it.each<[string, string, ModelStatus | null, boolean, string]>([
    ['loading', 'c/1', null, true, 'Checking models…'],
    ['no status', 'c/1', null, false, 'Not connected: Typestead is not answering. Quit Typestead and open it again'],
    ['a model gone from the list', 'c/9', base, false, 'Not connected: this model is not in the list any more, pick another'],
    ['no model', '', base, false, 'Not connected: no model picked yet'],
    [
      'a recent failure beside a working state',
      'c/1',
      { ...base, models: { 'c/1': { state: 'works', checkedAt: '2026-12-15T13:58:00Z', lastFailure: { at: '2026-12-15T13:55:00Z', reason: 'The model is busy.' } } } },
      false,
      'Cloud One: Did not answer 5 min ago. The model is busy.',
    ],
    ['works, checked', 'c/1', { ...base, models: { 'c/1': { state: 'works', checkedAt: '2026-12-15T13:59:50Z' } } }, false, 'Connected: Cloud One · checked just now'],
    ['works, never checked', 'apple/on-device', base, false, 'Connected: Apple On-Device'],
    ['needs a key', 'c/1', { ...base, key: { state: 'none' } }, false, 'Not connected: add your OpenRouter key'],
  ])('%s', (_, id, status, loading, text) => {
    expect(statusLineText(id, cat.models, status, loading, NOW)).toBe(text);
  });

  const result = { model: 'c/1', servedModel: null, supportsTools: null, checkedAt: '', ms: 1234 };
  it.each([
    ['a quick cloud check', { ...result, state: 'works', reason: 'Key and model check out. No model ran.' }, 'c/1', false, 'Key and model check out (1.2 s). No model ran yet.'],
    ['a live answer', { ...result, state: 'works', reason: '', servedModel: 'c/1' }, 'c/1', true, 'Cloud One answered in 1.2 s.'],
    ['the local model', { ...result, state: 'works', reason: '' }, 'apple/on-device', false, 'Apple On-Device is ready on this Mac (1.2 s).'],
    ['a failure ending in a stop', { ...result, state: 'unavailable', reason: 'The model is busy.' }, 'c/1', true, 'Test failed: The model is busy.'],
    ['a failure without a stop', { ...result, state: 'not_found', reason: 'gone' }, 'c/1', false, 'Test failed: gone.'],
  ] as const)('test result: %s', (_, r, id, live, text) => {
    expect(testResultText(r as never, cat.models.find((m) => m.id === id)!, cat.models, live)).toBe(text);
  });
});
