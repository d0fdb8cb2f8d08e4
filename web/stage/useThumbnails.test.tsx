// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { UiFont } from '../library/uiFont';
import type { Recipe } from '../recipes/recipe';
import { THUMBNAIL_TIMEOUT, useThumbnails, type Render } from './useThumbnails';

const font: UiFont = { id: '/f/a.ttf#0', postscriptName: 'A', fullName: 'A', family: 'A', style: 'Regular' };
const other: UiFont = { ...font, id: '/f/b.ttf#0' };
const recipe = (tracking: number): Recipe => ({ id: 'live-0', fontId: font.id, postscriptName: 'A', family: 'A', style: 'Regular', tracking, savedAt: 0 });

let created: string[];
let revoked: string[];
beforeEach(() => {
  vi.useFakeTimers();
  created = [];
  revoked = [];
  let n = 0;
  URL.createObjectURL = () => {
    const url = `blob:${++n}`;
    created.push(url);
    return url;
  };
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
});
afterEach(() => vi.useRealTimers());

const blob = new Blob(['png']);

describe('useThumbnails', () => {
  it('renders 600 ms after the last change, and revokes replaced and unmounted images', async () => {
    const render = vi.fn<Render>(async () => blob);
    const { result, rerender, unmount } = renderHook(({ r, f }) => useThumbnails(['poster', 'spread'], f, r, 'Hi', render), {
      initialProps: { r: recipe(0), f: font },
    });
    expect(result.current.poster).toEqual({ status: 'rendering' });
    await act(async () => vi.advanceTimersByTime(300));
    rerender({ r: recipe(0.01), f: font });
    await act(async () => vi.advanceTimersByTime(599));
    expect(render).not.toHaveBeenCalled();
    await act(async () => vi.advanceTimersByTime(1));
    expect(render.mock.calls.map(([kind]) => kind)).toEqual(['poster', 'spread']);
    expect(result.current).toEqual({ poster: { status: 'ready', url: 'blob:1' }, spread: { status: 'ready', url: 'blob:2' } });

    rerender({ r: recipe(0.02), f: font });
    await act(async () => vi.advanceTimersByTime(600));
    expect(revoked).toEqual(['blob:1', 'blob:2']);
    rerender({ r: recipe(0.02), f: other });
    expect(revoked).toEqual(['blob:1', 'blob:2', 'blob:3', 'blob:4']);
    await act(async () => vi.advanceTimersByTime(600));
    unmount();
    expect(revoked).toEqual(created);
  });

  it('never lets a late set replace a newer one', async () => {
    let release!: () => void;
    const slow = new Promise<void>((r) => (release = r));
    const render = vi.fn<Render>(async (_kind, req) => {
      if (req.recipe.tracking === 0) await slow;
      return blob;
    });
    const { result, rerender } = renderHook(({ r }) => useThumbnails(['poster'], font, r, '', render), { initialProps: { r: recipe(0) } });
    await act(async () => vi.advanceTimersByTime(600));
    rerender({ r: recipe(0.05) });
    await act(async () => vi.advanceTimersByTime(600));
    expect(result.current.poster).toEqual({ status: 'ready', url: 'blob:1' });
    await act(async () => release());
    expect(result.current.poster).toEqual({ status: 'ready', url: 'blob:1' });
    // The stale image was never turned into a URL.
    expect(created).toEqual(['blob:1']);
    expect(revoked).toEqual([]);
  });

  it('gives up after nine seconds with words the user can act on', async () => {
    const render = vi.fn<Render>(() => new Promise<Blob>(() => {}));
    const { result } = renderHook(() => useThumbnails(['poster'], font, recipe(0), '', render));
    await act(async () => vi.advanceTimersByTime(600 + 9000));
    expect(result.current.poster).toEqual({ status: 'failed', reason: THUMBNAIL_TIMEOUT });
  });

  it('shows a failed render as unavailable with its reason', async () => {
    const render = vi.fn<Render>(async () => Promise.reject(new Error('Brokenface could not be loaded')));
    const { result } = renderHook(() => useThumbnails(['poster'], font, recipe(0), '', render));
    await act(async () => vi.advanceTimersByTime(600));
    expect(result.current.poster).toEqual({ status: 'failed', reason: 'Brokenface could not be loaded' });
  });
});
