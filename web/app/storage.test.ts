// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryStorage } from '../fixtures/memoryStorage';
import { createFavorites, FAVORITES_KEY } from '../library/favorites';
import { resolveDeepLink } from './deepLinkResolve';
import { addRecipe, listRecipes, RECIPES_KEY } from '../recipes/recipeStore';
import { ACTIONS_KEY, readActions, recordAction } from '../telemetry/actions';
import { isOptedOut, OPT_OUT_KEY } from '../telemetry/optOut';
import { createLocalStore, damagedKey, isFiniteNumber, localStore, STORAGE_CHANGED_EVENT } from './storage';

beforeEach(() => {
  localStorage.clear();
  vi.stubGlobal('navigator', { sendBeacon: () => true });
});

const huge = 'x'.repeat(200_000);
const recipeText = (over = '') =>
  `{"id":"r-1","fontId":"/f/Inter.ttf#0","postscriptName":"Inter-Regular","family":"Inter","style":"Regular","savedAt":1${over}}`;
const actionText = (over = '') => `{"ts":1,"kind":"font-pick","route":"/"${over}}`;

interface StoreCase {
  key: string;
  /** A stored entry the store must keep reading. */
  good: string;
  goodName: string;
  /** Entries of the right kind of list that are still unusable. */
  bad: string[];
  /** What the store reads, reduced to comparable names. */
  read(): string[];
  /** One write through the store's own API; answers the name it wrote. */
  write(): string;
}

const favs = () => createFavorites(localStore);

const stores: Record<string, StoreCase> = {
  recipes: {
    key: RECIPES_KEY,
    good: recipeText(),
    goodName: 'r-1',
    bad: [
      '"r-1"',
      recipeText(',"tracking":1e999'),
      recipeText(',"axis":{"wght":"700"}'),
      recipeText(',"perPair":[1]').replace('"r-1"', '"r-2"'),
      `{"id":"r-3","family":"${huge}"}`,
      recipeText().replace('"savedAt":1', '"savedAt":null'),
    ],
    read: () => listRecipes().map((r) => r.id),
    write: () => {
      expect(addRecipe({ ...JSON.parse(recipeText()), id: 'r-new' })).toEqual({ ok: true });
      return 'r-new';
    },
  },
  favourites: {
    key: FAVORITES_KEY,
    good: '"Inter-Regular"',
    goodName: 'Inter-Regular',
    bad: ['""', `"${huge}"`, '1e999', '["Inter-Bold"]'],
    read: () => favs().list(),
    write: () => {
      expect(favs().toggle('Chewy-Regular')).toBe(true);
      return 'Chewy-Regular';
    },
  },
  'action log': {
    key: ACTIONS_KEY,
    good: actionText(),
    goodName: 'font-pick',
    bad: [
      '"font-pick"',
      actionText().replace('"ts":1', '"ts":1e999'),
      actionText(',"detail":7'),
      `{"ts":2,"kind":"${huge}","route":"/"}`,
      '{"ts":3,"kind":"font-pick"}',
    ],
    read: () => readActions().map((a) => a.kind),
    write: () => {
      recordAction('library-open');
      return 'library-open';
    },
  },
};

const junkEverywhere = ['null', '7', '1e999', '"text"', '{"0":1}', '[{', '', '{', huge, `"${huge}"`];
const junkEntries = ['null', '7', '[]', '{}', '{"id":"x"}', 'true'];

describe('each store fed damaged data', () => {
  describe.each(Object.entries(stores))('%s', (_name, store) => {
    it.each(junkEverywhere.map((raw) => [raw.slice(0, 12), raw]))('reads %j as empty; a write keeps it aside', (_id, raw) => {
      localStorage.setItem(store.key, raw);
      expect(store.read()).toEqual([]);
      const written = store.write();
      expect(store.read()).toEqual([written]);
      expect(JSON.parse(localStorage.getItem(damagedKey(store.key))!)).toEqual([raw]);
    });

    it('skips bad entries, keeps the good one, and a write keeps the original text aside', () => {
      const raw = `[${[...junkEntries, ...store.bad, store.good].join(',')}]`;
      localStorage.setItem(store.key, raw);
      expect(store.read()).toEqual([store.goodName]);
      const written = store.write();
      expect(store.read().sort()).toEqual([store.goodName, written].sort());
      expect(JSON.parse(localStorage.getItem(damagedKey(store.key))!)).toEqual([raw]);
    });
  });

  it.each(['1', 'true'])('the opt-out flag reads only "1" as set (%j is %s)', (raw) => {
    localStorage.setItem(OPT_OUT_KEY, raw);
    expect(isOptedOut()).toBe(raw === '1');
  });
});

describe('a recipe store holding [null]', () => {
  it('lists the good recipes and resolves a recipe link without touching the damaged entry', () => {
    localStorage.setItem(RECIPES_KEY, `[null,${recipeText()}]`);
    const inter = { id: '/f/Inter.ttf#0', postscriptName: 'Inter-Regular', fullName: 'Inter Regular', family: 'Inter', style: 'Regular' };
    expect(resolveDeepLink({ kind: 'recipe', id: 'r-1' }, [inter], listRecipes())).toMatchObject({ kind: 'pick', font: inter });
    expect(resolveDeepLink({ kind: 'recipe', id: 'r-9' }, [inter], listRecipes())).toEqual({ kind: 'none' });
  });
});

describe('shared local store', () => {
  const isNumber = (v: unknown): v is number => isFiniteNumber(v);

  it('reads a value through its guard, else the fallback', () => {
    const area = new MemoryStorage();
    const store = createLocalStore(() => area, new EventTarget());
    expect(store.readValue('k', isNumber, 5)).toBe(5);
    expect(store.writeValue('k', 3, isNumber)).toEqual({ ok: true });
    expect(store.readValue('k', isNumber, 5)).toBe(3);
    area.setItem('k', '"three"');
    expect(store.readValue('k', isNumber, 5)).toBe(5);
    expect(area.getItem('k')).toBe('"three"');
  });

  it('appends to what was kept aside before, and keeps a damaged aside list whole', () => {
    const area = new MemoryStorage();
    const store = createLocalStore(() => area, new EventTarget());
    area.setItem('k', 'first');
    store.writeValue('k', 1, isNumber);
    area.setItem('k', 'second');
    store.writeValue('k', 2, isNumber);
    expect(JSON.parse(area.getItem('k.damaged')!)).toEqual(['first', 'second']);
    area.setItem('k.damaged', '{broken');
    area.setItem('k', 'third');
    store.writeValue('k', 3, isNumber);
    expect(JSON.parse(area.getItem('k.damaged')!)).toEqual(['{broken', 'third']);
  });

  it('reports a full storage and leaves the damaged text in place when it cannot be kept aside', () => {
    const area = new MemoryStorage(40);
    const store = createLocalStore(() => area, new EventTarget());
    area.setItem('k', 'x'.repeat(30));
    expect(store.writeValue('k', 1, isNumber)).toMatchObject({ ok: false, reason: 'full' });
    expect(area.getItem('k')).toBe('x'.repeat(30));
    expect(store.writeList('other', ['y'.repeat(20)], (v): v is string => true)).toMatchObject({ ok: false, reason: 'full' });
  });

  it.each([
    ['missing', () => undefined],
    [
      'throwing on access',
      () => {
        throw new DOMException('denied', 'SecurityError');
      },
    ],
  ])('storage %s reads as empty and reports writes as unavailable', (_id, area) => {
    const store = createLocalStore(area, new EventTarget());
    expect(store.readList('k', isNumber)).toEqual([]);
    expect(store.readText('k')).toBeNull();
    expect(store.writeList('k', [1], isNumber)).toMatchObject({ ok: false, reason: 'unavailable' });
    expect(store.remove('k')).toMatchObject({ ok: false, reason: 'unavailable' });
  });

  it('a storage whose every call throws reports the write as refused', () => {
    const broken = {
      getItem: () => null,
      setItem: () => {
        throw new Error('denied');
      },
    } as unknown as Storage;
    expect(createLocalStore(() => broken, new EventTarget()).writeText('k', '1')).toEqual({
      ok: false,
      reason: 'refused',
      message: 'denied',
    });
  });

  it('tells a subscriber about its key only, from this window and others, until unsubscribed', () => {
    const target = new EventTarget();
    const store = createLocalStore(() => new MemoryStorage(), target);
    const heard = vi.fn();
    const unsubscribe = store.subscribe('k', heard);
    store.writeText('k', '1');
    store.writeText('other', '1');
    target.dispatchEvent(Object.assign(new Event('storage'), { key: 'k' }));
    target.dispatchEvent(Object.assign(new Event('storage'), { key: null }));
    target.dispatchEvent(Object.assign(new Event('storage'), { key: 'other' }));
    target.dispatchEvent(new CustomEvent(STORAGE_CHANGED_EVENT, { detail: { key: 'other' } }));
    expect(heard).toHaveBeenCalledTimes(3);
    unsubscribe();
    store.remove('k');
    expect(heard).toHaveBeenCalledTimes(3);
  });
});
