import { describe, expect, it, vi } from 'vitest';
import { createLocalStore } from '../app/storage';
import { MemoryStorage } from '../fixtures/memoryStorage';
import { createFavorites, FAVORITES_KEY, favoriteKey } from './favorites';

function storageEvent(key: string | null): Event {
  const e = new Event('storage');
  Object.defineProperty(e, 'key', { value: key });
  return e;
}

describe('favoriteKey', () => {
  it.each([
    [{ postscriptName: 'Chewy-Regular', id: '/f.ttf#0', family: 'Chewy', style: 'Regular' }, 'Chewy-Regular'],
    [{ postscriptName: '', id: '/f.ttf#0', family: 'Chewy', style: 'Regular' }, '/f.ttf#0'],
    [{ postscriptName: '', id: '', family: 'Chewy', style: 'Regular' }, 'Chewy\tRegular'],
  ])('%j', (font, key) => {
    expect(favoriteKey(font)).toBe(key);
  });
});

describe('favourites store', () => {
  it('toggles, persists as a JSON array and announces each write', () => {
    const storage = new MemoryStorage();
    const favs = createFavorites(createLocalStore(() => storage, new EventTarget()));
    const announced = vi.fn();
    favs.subscribe(announced);
    expect(favs.toggle('Chewy-Regular')).toBe(true);
    expect(favs.toggle('Inter-Bold')).toBe(true);
    expect(favs.toggle('Chewy-Regular')).toBe(false);
    expect(JSON.parse(storage.getItem(FAVORITES_KEY)!)).toEqual(['Inter-Bold']);
    expect(favs.isFavorite('Inter-Bold')).toBe(true);
    expect(favs.count()).toBe(1);
    expect(announced).toHaveBeenCalledTimes(3);
  });

  it('a missing key is never a favourite and toggling it does nothing', () => {
    const storage = new MemoryStorage();
    const favs = createFavorites(createLocalStore(() => storage, new EventTarget()));
    expect(favs.toggle('')).toBe(false);
    expect(favs.toggle(undefined)).toBe(false);
    expect(favs.isFavorite(undefined)).toBe(false);
    expect(storage.getItem(FAVORITES_KEY)).toBeNull();
  });

  it('a change made in another window reaches subscribers through the storage event', () => {
    const storage = new MemoryStorage();
    const target = new EventTarget();
    const favs = createFavorites(createLocalStore(() => storage, target));
    expect(favs.isFavorite('Chewy-Regular')).toBe(false);
    const seen = vi.fn();
    favs.subscribe(seen);
    storage.setItem(FAVORITES_KEY, '["Chewy-Regular"]');
    target.dispatchEvent(storageEvent('unrelated'));
    expect(seen).not.toHaveBeenCalled();
    target.dispatchEvent(storageEvent(FAVORITES_KEY));
    expect(seen).toHaveBeenCalledTimes(1);
    expect(favs.isFavorite('Chewy-Regular')).toBe(true);
  });

  it('storage that throws reads as empty and writes do nothing', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {
        throw new Error('denied');
      },
    } as unknown as Storage;
    const favs = createFavorites(createLocalStore(() => broken, new EventTarget()));
    expect(favs.list()).toEqual([]);
    expect(() => favs.toggle('x')).not.toThrow();
    expect(favs.isFavorite('x')).toBe(false);
  });

  it('keeps one snapshot between changes, so readers do not rescan per render', () => {
    const favs = createFavorites(createLocalStore(() => new MemoryStorage(), new EventTarget()));
    const first = favs.snapshot();
    expect(favs.snapshot()).toBe(first);
    favs.toggle('a');
    expect(favs.snapshot()).not.toBe(first);
  });
});
