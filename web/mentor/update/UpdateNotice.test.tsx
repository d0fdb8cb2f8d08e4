// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TypesteadShell, UpdateProgress } from '../../bridge/shell';
import UpdateNotice, { CHECK_EVERY_MS, FIRST_CHECK_MS, RESTART_GRACE_MS } from './UpdateNotice';

interface FakeUpdater {
  check: ReturnType<typeof vi.fn>;
  install: (onProgress: (e: UpdateProgress) => void) => Promise<void>;
  restart: ReturnType<typeof vi.fn>;
}

function installShell(fake: FakeUpdater) {
  const shell = {
    updater: { check: fake.check, downloadAndInstall: (cb?: (e: UpdateProgress) => void) => fake.install(cb ?? (() => {})) },
    restart: fake.restart,
  } as unknown as TypesteadShell;
  Object.defineProperty(window, 'typesteadShell', { value: shell, configurable: true });
}

const flush = () => act(async () => {});

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete (window as { typesteadShell?: unknown }).typesteadShell;
});

describe('the update banner', () => {
  it('never checks or renders outside the shell', async () => {
    const check = vi.fn();
    installShell({ check, install: async () => {}, restart: vi.fn() });
    const { container } = render(<UpdateNotice inShell={false} />);
    await act(async () => void vi.advanceTimersByTime(CHECK_EVERY_MS * 2));
    expect(check).not.toHaveBeenCalled();
    expect(container.innerHTML).toBe('');
  });

  it('checks after five seconds, then every six hours; a failed check changes nothing', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const check = vi.fn().mockRejectedValueOnce(new Error('offline')).mockResolvedValue(null);
    installShell({ check, install: async () => {}, restart: vi.fn() });
    const { container } = render(<UpdateNotice inShell />);
    await act(async () => void vi.advanceTimersByTime(FIRST_CHECK_MS - 1));
    expect(check).toHaveBeenCalledTimes(0);
    await act(async () => void vi.advanceTimersByTime(1));
    expect(check).toHaveBeenCalledTimes(1);
    await flush();
    expect(warn).toHaveBeenCalledWith('[student-update] check failed', expect.any(Error));
    expect(container.innerHTML).toBe('');
    await act(async () => void vi.advanceTimersByTime(CHECK_EVERY_MS));
    expect(check).toHaveBeenCalledTimes(2);
    warn.mockRestore();
  });

  it('installs with a rising percentage, then restarts; a restart that never comes asks for a reopen', async () => {
    let progress: (e: UpdateProgress) => void = () => {};
    let finish: () => void = () => {};
    const restart = vi.fn(() => new Promise<void>(() => {}));
    const check = vi.fn().mockResolvedValue({ version: '0.4.11', currentVersion: '0.4.10' });
    installShell({
      check,
      install: (cb) => {
        progress = cb;
        return new Promise<void>((resolve) => (finish = resolve));
      },
      restart,
    });
    render(<UpdateNotice inShell />);
    await act(async () => void vi.advanceTimersByTime(FIRST_CHECK_MS));
    await flush();
    expect(screen.getByRole('status').textContent).toContain('(0.4.11)');
    fireEvent.click(screen.getByRole('button', { name: 'Update now' }));
    expect(screen.getByRole('status').textContent).toBe('Downloading the update…');
    act(() => progress({ kind: 'Started', contentLength: 400 }));
    act(() => progress({ kind: 'Progress', chunkLength: 100 }));
    expect(screen.getByRole('status').textContent).toBe('Downloading the update… 25%');
    // No check runs while installing.
    await act(async () => void vi.advanceTimersByTime(CHECK_EVERY_MS));
    expect(check).toHaveBeenCalledTimes(1);
    act(() => progress({ kind: 'Progress', chunkLength: 300 }));
    expect(screen.getByRole('status').textContent).toBe('Downloading the update… 100%');
    await act(async () => finish());
    expect(screen.getByRole('status').textContent).toBe('Update installed. Typestead Student is restarting.');
    expect(restart).toHaveBeenCalledTimes(1);
    await act(async () => void vi.advanceTimersByTime(RESTART_GRACE_MS));
    expect(screen.getByRole('status').textContent).toMatch(/^Update installed\. Typestead Student could not restart itself/);
  });

  it('shows a failed install as an alert with its reason; Close clears it and Later hides an offer', async () => {
    installShell({
      check: vi.fn().mockResolvedValue({ version: '0.5.0' }),
      install: async () => {
        throw new Error('minisign: Signature verification failed');
      },
      restart: vi.fn(),
    });
    const { container } = render(<UpdateNotice inShell />);
    await act(async () => void vi.advanceTimersByTime(FIRST_CHECK_MS));
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Update now' }));
    await flush();
    expect(screen.getByRole('alert').textContent).toContain("did not carry Typestead's signature, so it was not installed. You can");
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(container.innerHTML).toBe('');
    await act(async () => void vi.advanceTimersByTime(CHECK_EVERY_MS));
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Later' }));
    expect(container.innerHTML).toBe('');
  });

  it.each([
    {
      why: 'never opened its window',
      answer: { rolledBack: true },
      reason: 'version 0.4.11 did not open its window on two starts, so Typestead Student went back to version 0.4.10.',
    },
    {
      why: 'could not be started',
      answer: { rolledBack: true, rolledBackCause: 'not-started', rolledBackDetail: 'Exec format error' },
      reason: 'version 0.4.11 could not be started (Exec format error), so Typestead Student went back to version 0.4.10.',
    },
  ])('says why a release that $why is not running, and does not offer it again', async ({ answer, reason }) => {
    const install = vi.fn();
    installShell({ check: vi.fn().mockResolvedValue({ version: '0.4.11', currentVersion: '0.4.10', ...answer }), install, restart: vi.fn() });
    render(<UpdateNotice inShell />);
    await act(async () => void vi.advanceTimersByTime(FIRST_CHECK_MS));
    await flush();
    expect(screen.getByRole('alert').textContent).toBe(
      `The update did not install: ${reason} You can download the newest version and run its install script.Close`,
    );
    expect(screen.queryByRole('button', { name: 'Update now' })).toBeNull();
    expect(install).not.toHaveBeenCalled();
  });
});
