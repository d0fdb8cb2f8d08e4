import { describe, expect, it } from 'vitest';
import { catalogueFrom, chooseSlotA, chooseSlotB, costLabel, modelState, stateLabel, stateReason, whenLabel, type Catalogue, type ModelStatus } from './models';

const NOW = new Date(2026, 11, 15, 14, 0).getTime();
const S = ['student'];

const raw = {
  default: 'cloud/paid',
  models: [
    { id: 'apple/on-device', label: 'Apple On-Device', editions: S },
    { id: 'cloud/paid', label: 'Paid', recommended: true, input: 'text+image', editions: S },
    { id: 'cloud/free', label: 'Free', cost: 'free', tier: 'free', editions: S },
    { id: 'cloud/full-only', editions: ['full'] },
    { id: 'cloud/no-editions' },
    { id: 'cloud/yesterday', cost: 'free-until', freeUntil: '2026-12-14', editions: S },
    { id: 'cloud/today', cost: 'free-until', freeUntil: '2026-12-15', editions: S },
    { id: 'cloud/vision-flag', supportsVision: true, tier: 'odd', editions: S },
  ],
};

function status(partial: Partial<ModelStatus>): ModelStatus {
  return { key: { state: 'works' }, local: { state: 'ready' }, models: {}, checkedAt: '', estimated: false, ...partial };
}

describe('catalogue', () => {
  const cat = catalogueFrom(raw, NOW) as Catalogue;

  it('keeps this edition and drops free-until days that have passed', () => {
    expect(cat.models.map((m) => m.id)).toEqual(['apple/on-device', 'cloud/paid', 'cloud/free', 'cloud/today', 'cloud/vision-flag']);
  });

  it('keeps a model free until today up to midnight, local time', () => {
    expect(catalogueFrom(raw, new Date(2026, 11, 15, 23, 59, 59, 999).getTime())?.models.some((m) => m.id === 'cloud/today')).toBe(true);
    expect(catalogueFrom(raw, new Date(2026, 11, 16, 0, 0, 0, 0).getTime())?.models.some((m) => m.id === 'cloud/today')).toBe(false);
  });

  it('fills what the engine left out', () => {
    expect(cat.models[0]).toMatchObject({ family: 'apple', provider: 'apple', tier: 'local', cost: 'free', input: 'text' });
    expect(cat.models[4]).toMatchObject({ label: 'cloud/vision-flag', tier: 'everyday', cost: 'paid', input: 'text+image', supportsVision: true });
  });

  it.each([
    ['the engine default', 'cloud/paid', 'cloud/paid'],
    ['the first recommended when the default is gone', 'cloud/full-only', 'cloud/paid'],
  ])('default: %s', (_, def, expected) => {
    expect(catalogueFrom({ ...raw, default: def }, NOW)?.defaultModel).toBe(expected);
  });

  it('is nothing without a models list', () => {
    expect(catalogueFrom({ default: 'x' })).toBeNull();
  });

  it.each([
    ['no status', null, 'cloud/paid', 'not_checked'],
    ['an engine entry wins', status({ models: { 'cloud/paid': { state: 'not_found' } } }), 'cloud/paid', 'not_found'],
    ['local ready', status({}), 'apple/on-device', 'works'],
    ['local starting', status({ local: { state: 'starting' } }), 'apple/on-device', 'starting'],
    ['local unavailable', status({ local: { state: 'unavailable', reason: 'no server' } }), 'apple/on-device', 'unavailable'],
    ['no key', status({ key: { state: 'none' } }), 'cloud/paid', 'needs_key'],
    ['key rejected', status({ key: { state: 'rejected' } }), 'cloud/free', 'key_rejected'],
    ['no credits, paid', status({ key: { state: 'no_credits' } }), 'cloud/paid', 'no_credits'],
    ['no credits, free', status({ key: { state: 'no_credits' } }), 'cloud/free', 'not_checked'],
    ['key unknown', status({ key: { state: 'unknown' } }), 'cloud/paid', 'not_checked'],
  ])('state: %s', (_, st, id, state) => {
    expect(modelState(cat.models.find((m) => m.id === id)!, st)).toBe(state);
  });

  it.each([
    ['apple/on-device', 'works', false, 'ready on this Mac'],
    ['cloud/paid', 'works', true, 'did not answer last time'],
    ['cloud/paid', 'works', false, 'works with your key'],
    ['apple/on-device', 'unavailable', false, 'unavailable on this Mac'],
    ['cloud/paid', 'unavailable', false, 'unavailable'],
    ['cloud/paid', 'not_found', false, 'not offered now'],
  ] as const)('label of %s %s', (id, state, failed, label) => {
    expect(stateLabel(cat.models.find((m) => m.id === id)!, state, failed)).toBe(label);
  });

  it('reasons: the local reason for the local model, fixed words otherwise', () => {
    const local = cat.models[0];
    expect(stateReason(local, status({ local: { state: 'unavailable', reason: 'The local model server is not answering.' } }))).toBe('The local model server is not answering.');
    expect(stateReason(local, status({ local: { state: 'unavailable' } }))).toBe('Apple On-Device cannot run on this Mac');
    expect(stateReason(cat.models[1], status({ key: { state: 'none' } }))).toBe('add your OpenRouter key');
  });

  it.each([
    [{ cost: 'free' }, 'free'],
    [{ cost: 'paid' }, 'paid'],
    [{ cost: 'free-until' }, 'free for now'],
    [{ cost: 'free-until', freeUntil: '2026-01-05' }, 'free until Jan 5'],
  ] as const)('cost chip %j', (m, label) => {
    expect(costLabel({ ...cat.models[1], ...m })).toBe(label);
  });

  it.each([
    [10_000, 'just now'],
    [44_000, 'just now'],
    [5 * 60_000, '5 min ago'],
    [3 * 3_600_000, '3 h ago'],
  ])('when %d ms ago', (age, label) => {
    expect(whenLabel(NOW - age, NOW)).toBe(label);
  });

  describe('choosing slots', () => {
    const noKey = status({ key: { state: 'none' } });
    it.each([
      ['an explicit pickable choice stays', { storedId: 'cloud/free', chosenByUser: true }, noKey, 'cloud/free'],
      ['a stored id not chosen by the user gives way to local without a key', { storedId: 'cloud/free', chosenByUser: false }, noKey, 'apple/on-device'],
      ['no status: local', { storedId: null, chosenByUser: false }, null, 'apple/on-device'],
      ['a working key: the default', { storedId: null, chosenByUser: false }, status({}), 'cloud/paid'],
      ['an unpickable choice gives way', { storedId: 'cloud/free', chosenByUser: true }, status({ models: { 'cloud/free': { state: 'not_found' } } }), 'cloud/paid'],
      [
        'the default not pickable: the first pickable',
        { storedId: null, chosenByUser: false },
        status({ local: { state: 'unavailable' }, models: { 'cloud/paid': { state: 'unavailable' } } }),
        'cloud/free',
      ],
    ])('a: %s', (_, choice, st, id) => {
      expect(chooseSlotA(choice, cat, st)).toBe(id);
    });

    it.each([
      ['keeps a different pickable id', 'cloud/free', 'cloud/paid', 'cloud/free'],
      ['never equals a', 'cloud/paid', 'cloud/paid', 'apple/on-device'],
      ['an unknown id: the first other', 'gone/model', 'apple/on-device', 'cloud/paid'],
    ])('b: %s', (_, stored, a, id) => {
      expect(chooseSlotB(stored, a, cat, status({}))).toBe(id);
    });
  });
});
