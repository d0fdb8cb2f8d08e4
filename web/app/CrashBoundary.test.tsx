// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readActions, recordAction } from '../telemetry/actions';
import { CrashBoundary } from './CrashBoundary';

function Bomb({ message }: { message: string }): never {
  throw new TypeError(message);
}

let fetchMock: ReturnType<typeof vi.fn>;

beforeEach(() => {
  localStorage.clear();
  fetchMock = vi.fn(async () => new Response('{"id":"0123456789abcdef"}', { status: 201 }));
  vi.stubGlobal('fetch', fetchMock);
  Object.defineProperty(navigator, 'sendBeacon', { value: () => true, configurable: true, writable: true });
  // React reports caught render errors on the console; the screen is what matters here.
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function rejection(reason: unknown): Event {
  const event = new Event('unhandledrejection', { cancelable: true });
  Object.defineProperty(event, 'reason', { value: reason });
  return event;
}

describe('crash boundary', () => {
  it('shows the crash screen for a render error, with the last action and the error', () => {
    recordAction('font-pick', 'Chewy');
    render(
      <CrashBoundary>
        <Bomb message="cannot read glyph" />
      </CrashBoundary>,
    );
    const screenEl = screen.getByRole('alertdialog', { name: 'Typestead crash' });
    expect(screenEl.textContent).toContain('Typestead hit a wall');
    expect(screenEl.textContent).toContain('TypeError: cannot read glyph');
    expect(screenEl.textContent).toContain('font-pick · Chewy');
    expect(readActions().map((a) => [a.kind, a.detail])).toEqual([
      ['font-pick', 'Chewy'],
      ['crash', 'TypeError'],
    ]);
  });

  it.each([
    ['a render error', () => <Bomb message="boom" />, () => {}],
    ['an uncaught error', () => <p>fine</p>, () => window.dispatchEvent(new ErrorEvent('error', { error: new Error('boom'), message: 'boom' }))],
    ['an unhandled rejection', () => <p>fine</p>, () => window.dispatchEvent(rejection(new RangeError('boom')))],
  ])('after %s, "last action" is the user\'s last step and the recent list counts what it shows', (_id, child, crash) => {
    for (let i = 1; i <= 12; i++) recordAction('font-pick', `Face ${i}`);
    render(<CrashBoundary>{child()}</CrashBoundary>);
    act(crash);
    const box = screen.getByText('last action').nextElementSibling!;
    expect(box.textContent).toMatch(/ · font-pick · Face 12 \(\/\)$/);
    const listed = document.querySelectorAll('.crash-actions li');
    expect(listed).toHaveLength(10);
    expect(screen.getByText('recent actions (10)')).toBeTruthy();
    expect(listed[9].textContent).toContain('Face 12');
    expect(readActions().at(-1)?.kind).toBe('crash');
  });

  it('sends the report with the survey and the component stack, then shows its id', async () => {
    render(
      <CrashBoundary>
        <Bomb message="boom" />
      </CrashBoundary>,
    );
    fireEvent.change(screen.getByPlaceholderText('One sentence is enough.'), { target: { value: ' picking a face ' } });
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'send report' }));
    });
    expect(fetchMock).toHaveBeenCalledTimes(1);
    const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
    expect(url).toBe('/api/crash-report');
    const body = JSON.parse(String(init.body));
    expect(body.survey).toBe('picking a face');
    expect(body.error).toMatchObject({ name: 'TypeError', message: 'boom' });
    expect(body.error.componentStack).toContain('Bomb');
    expect(body.lastActions.map((a: { kind: string }) => a.kind)).toEqual(['crash']);
    expect(screen.getByText(/Report id: 0123456789abcdef\./)).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'send report' })).toBeNull();
    expect(readActions()).toEqual([]);
  });

  it('a refused report says so, keeps the log and offers the mail', async () => {
    fetchMock.mockResolvedValue(new Response('', { status: 500 }));
    render(
      <CrashBoundary>
        <Bomb message="boom" />
      </CrashBoundary>,
    );
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'send report' }));
    });
    expect(screen.getByText('report could not reach the server')).toBeTruthy();
    expect(readActions()).toHaveLength(1);
    const mail = screen.getByRole('link', { name: '↗ email me directly' }).getAttribute('href')!;
    expect(mail.startsWith('mailto:')).toBe(true);
    expect(decodeURIComponent(mail)).toContain('TypeError: boom');
  });

  it('a failed fetch rejection is logged as network, not a crash', () => {
    render(
      <CrashBoundary>
        <p>fine</p>
      </CrashBoundary>,
    );
    const event = rejection(new TypeError('Failed to fetch'));
    act(() => {
      window.dispatchEvent(event);
    });
    expect(event.defaultPrevented).toBe(true);
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(readActions().map((a) => [a.kind, a.detail])).toEqual([['network', 'Failed to fetch']]);
  });

  it('an unhandled rejection crashes, and a later error does not replace the first', () => {
    render(
      <CrashBoundary>
        <p>fine</p>
      </CrashBoundary>,
    );
    act(() => {
      window.dispatchEvent(rejection(new RangeError('first')));
    });
    act(() => {
      window.dispatchEvent(new ErrorEvent('error', { error: new Error('second'), message: 'second' }));
    });
    expect(screen.getByRole('alertdialog').textContent).toContain('RangeError: first');
    expect(screen.getByRole('alertdialog').textContent).not.toContain('second');
    expect(readActions().filter((a) => a.kind === 'crash')).toHaveLength(1);
  });

  it('ignores ResizeObserver loop warnings', () => {
    render(
      <CrashBoundary>
        <p>fine</p>
      </CrashBoundary>,
    );
    act(() => {
      window.dispatchEvent(new ErrorEvent('error', { message: 'ResizeObserver loop completed with undelivered notifications.' }));
    });
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(screen.getByText('fine')).toBeTruthy();
  });
});
