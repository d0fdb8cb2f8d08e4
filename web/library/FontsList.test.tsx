// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFaceLru, holdFace } from './faceLru';
import { favorites } from './favorites';
import { FontRow, FontsList } from './FontsList';
import { registerRowFace } from './rowFaces';
import { library } from './store';
import type { UiFont } from './uiFont';

const chewy: UiFont = { id: '/fonts/Chewy.ttf#0', postscriptName: 'Chewy-Regular', fullName: 'Chewy Regular', family: 'Chewy', style: 'Regular', source: 'user' };
const flex: UiFont = { id: 'google:Fixture Flex', postscriptName: '', fullName: 'Fixture Flex', family: 'Fixture Flex', style: 'Variable', source: 'google' };

beforeEach(() => {
  localStorage.clear();
  library.setFonts([]);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('a row of the fonts list', () => {
  it('shows its padded position, the family at 26 px, the style and the catalogue mark', () => {
    render(<FontRow font={flex} position={7} favorite={false} picked={false} onPick={() => {}} />);
    expect(screen.getByText('007')).toBeTruthy();
    const family = screen.getByText('Fixture Flex', { selector: '.font-row-family' });
    expect(family.style.fontSize).toBe('26px');
    expect(screen.getByText('· google').className).toContain('coral');
  });

  it('sets the family in the stand-in face until its own face has settled, then in its CSS family', async () => {
    vi.useFakeTimers();
    // No file behind it: the face fails at once, and the row names the family the system may know.
    const gone: UiFont = { ...chewy, id: '/gone/Chewy.ttf#0' };
    render(<FontRow font={gone} position={1} favorite={false} picked={false} onPick={() => {}} />);
    const family = screen.getByText('Chewy', { selector: '.font-row-family' });
    expect(family.style.fontFamily).toBe('serif');
    await act(async () => vi.advanceTimersByTime(100));
    expect(family.style.fontFamily).toBe('"/gone/Chewy.ttf#0", "Chewy", serif');
  });

  it('toggles the favourite without picking the row; the star says what a click does', () => {
    const onPick = vi.fn();
    const { rerender } = render(<FontRow font={chewy} position={1} favorite={false} picked={false} onPick={onPick} />);
    const star = screen.getByRole('button', { name: 'favorite Chewy' });
    expect(star.textContent).toBe('☆');
    expect(star.title).toBe('favorite');
    fireEvent.click(star);
    expect(onPick).not.toHaveBeenCalled();
    expect(favorites.isFavorite('Chewy-Regular')).toBe(true);
    rerender(<FontRow font={chewy} position={1} favorite picked={false} onPick={onPick} />);
    expect(screen.getByRole('button', { name: 'unfavorite Chewy' }).textContent).toBe('★');
    fireEvent.click(screen.getByText('Chewy'));
    expect(onPick).toHaveBeenCalledWith(chewy);
    expect(screen.queryByText('· google')).toBeNull();
  });

  it('loads its face only after 100 ms in view, and not at all when it leaves first', async () => {
    vi.useFakeTimers();
    const loads: string[] = [];
    const font = (id: string): UiFont => ({ ...chewy, id, loadBlob: async () => (loads.push(id), new Blob([])) });
    const { unmount } = render(<FontRow font={font('/a.ttf#0')} position={1} favorite={false} picked={false} onPick={() => {}} />);
    await act(async () => vi.advanceTimersByTime(99));
    expect(loads).toEqual([]);
    await act(async () => vi.advanceTimersByTime(1));
    expect(loads).toEqual(['/a.ttf#0']);
    unmount();

    const second = render(<FontRow font={font('/b.ttf#0')} position={2} favorite={false} picked={false} onPick={() => {}} />);
    await act(async () => vi.advanceTimersByTime(50));
    second.unmount();
    await act(async () => vi.advanceTimersByTime(200));
    expect(loads).toEqual(['/a.ttf#0']);
  });
});

describe('row faces', () => {
  it('load two at a time, the row seen last first; a row gone from view by its turn loads nothing', async () => {
    const started: string[] = [];
    const finish = new Map<string, () => void>();
    const font = (name: string): UiFont => ({
      ...chewy,
      id: `/queue/${name}.ttf#0`,
      loadBlob: async () => new Blob([]),
      loadBytes: () =>
        new Promise<ArrayBuffer>((resolve) => {
          started.push(name);
          finish.set(name, () => resolve(new ArrayBuffer(8)));
        }),
    });
    const inView: Record<string, boolean> = { a: true, b: true, c: true, d: true, e: true };
    const answers: Record<string, boolean | null> = {};
    for (const name of Object.keys(inView)) void registerRowFace(font(name), () => inView[name]).then((a) => (answers[name] = a));
    const settle = async (name: string) => {
      finish.get(name)!();
      await vi.waitFor(() => expect(name in answers).toBe(true));
    };
    expect(started).toEqual(['a', 'b']);
    inView.c = false;
    await settle('a');
    expect(started).toEqual(['a', 'b', 'e']);
    await settle('b');
    await settle('e');
    await settle('d');
    expect(started).toEqual(['a', 'b', 'e', 'd']);
    // This page cannot decode fonts, so every face that loaded its bytes fails: the row is told so.
    expect(answers).toEqual({ a: false, b: false, c: null, d: false, e: false });
  });
});

describe('the empty cards', () => {
  it.each<[UiFont[], boolean, string, RegExp]>([
    [[], false, 'library is empty', /Allow font access from the top bar/],
    [[chewy], true, 'no favorites yet', /Tap the ☆ next to any typeface to pin it here\./],
    [[chewy], false, 'no matches', /Nothing in your library matches that search\./],
  ])('library %#', (all, favoritesOnly, title, text) => {
    library.setFonts(all);
    render(<FontsList fonts={[]} favoritesOnly={favoritesOnly} picked={null} onPick={() => {}} />);
    expect(screen.getByText(title)).toBeTruthy();
    expect(screen.getByText(text)).toBeTruthy();
  });
});

describe('createFaceLru', () => {
  it('releases the least recently used face beyond its capacity, never a held one', () => {
    const released: string[] = [];
    const lru = createFaceLru(2, (k) => released.push(k));
    const release = holdFace('picked');
    lru.touch('picked');
    lru.touch('a');
    lru.touch('b');
    expect(released).toEqual(['a']);
    lru.touch('b');
    lru.touch('c');
    expect(released).toEqual(['a', 'b']);
    release();
    lru.touch('d');
    expect(released).toEqual(['a', 'b', 'picked']);
    expect(lru.size()).toBe(2);
  });
});
