import { describe, expect, it, vi } from 'vitest';
import { createLibraryStore, type FontOrigin, type LibraryStore } from './store';
import type { UiFont } from './uiFont';

const face = (id: string, family = id): UiFont => ({
  id,
  postscriptName: id,
  fullName: family,
  family,
  style: 'Regular',
  loadBlob: async () => new Blob(),
  loadBytes: async () => new ArrayBuffer(0),
  faceSource: async () => '',
});

const ids = (store: LibraryStore) => store.getState().fonts.map((f) => f.id);

// A library with all three origins; "shared" is both scanned and uploaded.
function filled() {
  const store = createLibraryStore();
  store.setFonts([face('a'), face('shared')], 'scan');
  store.setFonts([face('shared', 'uploaded copy'), face('up')], 'upload');
  store.setFonts([face('g1'), face('g2')], 'catalogue');
  return store;
}

describe('the library store', () => {
  it('lists scanned faces, then uploads, then the catalogue, each id once with the earlier origin winning', () => {
    const store = filled();
    expect(ids(store)).toEqual(['a', 'shared', 'up', 'g1', 'g2']);
    expect(store.getState().fonts.find((f) => f.id === 'shared')?.family).toBe('shared');
  });

  it('a face listed twice within one origin is kept once, the first', () => {
    const store = createLibraryStore();
    store.setFonts([face('x', 'first'), face('y'), face('x', 'second')], 'scan');
    expect(store.getState().fonts.map((f) => f.family)).toEqual(['first', 'y']);
  });

  it('addFonts adds only ids the library does not hold yet', () => {
    const store = filled();
    const listener = vi.fn();
    store.subscribe(listener);
    store.addFonts([face('g1'), face('a')], 'upload');
    expect(listener).not.toHaveBeenCalled();
    store.addFonts([face('new'), face('new')], 'upload');
    expect(ids(store)).toEqual(['a', 'shared', 'up', 'new', 'g1', 'g2']);
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it('setFonts without an origin replaces the whole library', () => {
    const store = filled();
    store.setFonts([face('only')]);
    expect(ids(store)).toEqual(['only']);
  });
});

describe('a staged replacement', () => {
  it('shows nothing until it commits, then replaces its origin alone, in one notification', () => {
    const store = filled();
    const listener = vi.fn();
    store.subscribe(listener);
    const staged = store.stage('scan');
    ['b', 'up', 'b', 'c'].forEach((id) => staged.add(face(id)));
    expect(staged.size).toBe(3);
    expect(ids(store)).toEqual(['a', 'shared', 'up', 'g1', 'g2']);
    expect(listener).not.toHaveBeenCalled();

    staged.commit();
    // "up" is scanned now, so its upload is hidden; "shared" is only uploaded now, so it shows.
    expect(ids(store)).toEqual(['b', 'up', 'c', 'shared', 'g1', 'g2']);
    expect(store.getState().fonts.find((f) => f.id === 'shared')?.family).toBe('uploaded copy');
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it.each<[string, (store: LibraryStore, origin: FontOrigin) => void]>([
    ['a later staged replacement', (store, origin) => {
      const later = store.stage(origin);
      later.add(face('newer'));
      later.commit();
    }],
    ['a later setFonts', (store, origin) => store.setFonts([face('newer')], origin)],
  ])('committing late never overwrites %s', (_label, replaceLater) => {
    const store = createLibraryStore();
    const slow = store.stage('scan');
    slow.add(face('older'));
    replaceLater(store, 'scan');
    slow.commit();
    expect(ids(store)).toEqual(['newer']);
  });

  it('an earlier replacement committing first is replaced by a later one', () => {
    const store = createLibraryStore();
    const first = store.stage('scan');
    const second = store.stage('scan');
    first.add(face('older'));
    second.add(face('newer'));
    first.commit();
    expect(ids(store)).toEqual(['older']);
    second.commit();
    expect(ids(store)).toEqual(['newer']);
  });

  it.each<[string, () => LibraryStore, (store: LibraryStore) => void, string[]]>([
    ['faces added one by one', createLibraryStore, (store) => store.addFont(face('installed')), ['b']],
    ['a replacement of another origin', filled, (store) => store.setFonts([face('g3')], 'catalogue'), ['b', 'shared', 'up', 'g3']],
  ])('still lands after %s meanwhile', (_label, start, meanwhile, expected) => {
    const store = start();
    const scan = store.stage('scan');
    scan.add(face('b'));
    meanwhile(store);
    scan.commit();
    expect(ids(store)).toEqual(expected);
  });
});
