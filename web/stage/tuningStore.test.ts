import { describe, expect, it } from 'vitest';
import { createLocalStore } from '../app/storage';
import { MemoryStorage } from '../fixtures/memoryStorage';
import { createTuningStore, HERO_INK_KEY, SWATCHES_KEY } from './tuningStore';

function setup(seed: Record<string, string> = {}, capacity = Infinity) {
  const storage = new MemoryStorage(capacity);
  for (const [k, v] of Object.entries(seed)) storage.setItem(k, v);
  const store = createTuningStore(createLocalStore(() => storage, undefined));
  return { storage, store };
}

describe('the tuning store', () => {
  it('normalises the hero ink on write and removes it when set to none', () => {
    const { storage, store } = setup();
    store.setHeroInk('EE4D3A');
    expect(store.getState().heroInk).toBe('#ee4d3a');
    expect(storage.getItem(HERO_INK_KEY)).toBe('"#ee4d3a"');
    store.setHeroInk(null);
    expect(storage.getItem(HERO_INK_KEY)).toBeNull();
  });

  it.each(['"red"', '"#EE4D3A"', 'not json', '42'])('reads a stored ink of %s as none', (raw) => {
    expect(setup({ [HERO_INK_KEY]: raw }).store.getState().heroInk).toBeNull();
  });

  it('drops swatches whose hex does not parse, cleans names, and keeps the unreadable text aside on the next write', () => {
    const raw = JSON.stringify([
      { hex: '#ee4d3a', name: 'coral\nred', kind: 'spot' },
      { hex: 'nope', name: 'lost', kind: 'spot' },
      { hex: '#111111', name: 'x'.repeat(150), kind: 'process' },
    ]);
    const { storage, store } = setup({ [SWATCHES_KEY]: raw });
    expect(store.getState().swatches).toEqual([
      { hex: '#ee4d3a', name: 'coralred', kind: 'spot' },
      { hex: '#111111', name: 'x'.repeat(100), kind: 'process' },
    ]);
    store.addSwatch({ hex: '#ffffff', name: '', kind: 'spot' });
    expect(JSON.parse(storage.getItem(`${SWATCHES_KEY}.damaged`)!)).toEqual([raw]);
    expect(JSON.parse(storage.getItem(SWATCHES_KEY)!)).toHaveLength(3);
  });

  it('updates and removes swatches by index; a bad hex in an update changes nothing', () => {
    const { store } = setup();
    store.addSwatch({ hex: '#000000', name: 'a', kind: 'spot' });
    store.addSwatch({ hex: '#ffffff', name: 'b', kind: 'spot' });
    store.updateSwatch(1, { name: ' white\t', kind: 'process' });
    store.updateSwatch(0, { hex: 'nope' });
    store.removeSwatch(5);
    expect(store.getState().swatches).toEqual([
      { hex: '#000000', name: 'a', kind: 'spot' },
      { hex: '#ffffff', name: 'white', kind: 'process' },
    ]);
    store.removeSwatch(0);
    expect(store.getState().swatches.map((s) => s.name)).toEqual(['white']);
  });

  it('keeps working for the session when storage refuses every write', () => {
    const { storage, store } = setup({}, 0);
    store.setHeroInk('#123456');
    store.addSwatch({ hex: '#123456', name: 'n', kind: 'spot' });
    store.setHeroWord('hello');
    expect(store.getState()).toEqual({ heroInk: '#123456', heroWord: 'hello', swatches: [{ hex: '#123456', name: 'n', kind: 'spot' }] });
    expect(storage.length).toBe(0);
  });
});
