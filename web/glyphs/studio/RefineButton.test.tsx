// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { RefineButton, RETRY_SHOWN_MS } from './RefineButton';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('refine button', () => {
  it('reads "refining…" while waiting, and "retry refine" for two seconds after a failure', async () => {
    vi.useFakeTimers();
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let fail!: (e: Error) => void;
    render(<RefineButton disabled={false} refine={() => new Promise((_, reject) => (fail = reject))} />);
    fireEvent.click(screen.getByRole('button', { name: '↺ refine' }));
    expect((screen.getByRole('button', { name: '↺ refining…' }) as HTMLButtonElement).disabled).toBe(true);
    await act(async () => fail(new Error('server 502')));
    expect(screen.getByRole('button', { name: '↺ retry refine' })).toBeTruthy();
    expect(log).toHaveBeenCalledWith('[sketch-refine] failed', expect.any(Error));
    act(() => vi.advanceTimersByTime(RETRY_SHOWN_MS));
    expect(screen.getByRole('button', { name: '↺ refine' })).toBeTruthy();
  });
});
