// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { TypesteadShell } from '../bridge/shell';
import { DOWNLOAD_EVENT, saveBlobReported } from './saveBlob';

// A shell whose events the test sends; only `listen` is used.
function fakeShell() {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const shell = {
    listen(event: string, cb: (payload: unknown) => void) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(cb);
      return () => listeners.get(event)!.delete(cb);
    },
  } as unknown as TypesteadShell;
  const send = (payload: unknown) => listeners.get(DOWNLOAD_EVENT)?.forEach((cb) => cb(payload));
  const listening = () => listeners.get(DOWNLOAD_EVENT)?.size ?? 0;
  return { shell, send, listening };
}

const blob = () => new Blob(['ase'], { type: 'application/octet-stream' });

afterEach(() => vi.useRealTimers());

describe('saveBlobReported', () => {
  it.each([
    ['saved', { name: 'a.ase', saved: true, path: '/h/Downloads/a (1).ase', file: 'a (1).ase', folder: 'Downloads' },
      { saved: true, file: 'a (1).ase', folder: 'Downloads' }],
    ['failed', { name: 'a.ase', saved: false, error: 'No space left on device' }, { saved: false, error: 'No space left on device' }],
    ['garbled', { name: 'a.ase', saved: true }, { saved: false, error: '' }],
  ])('answers the report for its own file: %s', async (_, report, outcome) => {
    const { shell, send, listening } = fakeShell();
    URL.createObjectURL = vi.fn(() => 'blob:x');
    const answer = saveBlobReported(blob(), 'a.ase', { shell });
    send({ name: 'other.zip', saved: true, file: 'other.zip', folder: 'Downloads' });
    send(null);
    send(report);
    await expect(answer).resolves.toEqual(outcome);
    expect(listening()).toBe(0);
  });

  it('answers null when no report comes in time, and outside the shell', async () => {
    vi.useFakeTimers();
    const { shell, listening } = fakeShell();
    const answer = saveBlobReported(blob(), 'a.ase', { shell, waitMs: 1000 });
    vi.advanceTimersByTime(1000);
    await expect(answer).resolves.toBeNull();
    expect(listening()).toBe(0);
    await expect(saveBlobReported(blob(), 'a.ase', { shell: null })).resolves.toBeNull();
  });
});
