// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BetaDisclosure } from './BetaDisclosure';
import { FailurePanel } from './FailurePanel';
import { OPT_OUT_KEY } from './optOut';

const font = { id: 'x#0', postscriptName: 'Chewy-Regular', fullName: 'Chewy Regular', family: 'Chewy', style: 'Regular', source: 'user' as const };
let fetchMock: ReturnType<typeof vi.fn>;

beforeEach(() => {
  localStorage.clear();
  fetchMock = vi.fn(async () => new Response('{"id":"abcdef0123456789"}'));
  vi.stubGlobal('fetch', fetchMock);
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function panel(overrides: Partial<Parameters<typeof FailurePanel>[0]> = {}) {
  return (
    <FailurePanel
      kind="install-failure"
      badge="install · failed"
      title="Chewy did not install"
      subline="The fonts folder refused the file."
      steps={['Check the disk has room.', 'Quit other font managers.', 'Try again.']}
      font={font}
      message="permission denied: ~/Library/Fonts"
      open
      onRetry={() => {}}
      onDismiss={() => {}}
      {...overrides}
    />
  );
}

describe('failure panel', () => {
  it('sends the failure report with the survey and shows the short id', async () => {
    render(panel());
    expect(screen.getByText('01')).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText('One sentence is enough. What were you trying to do?'), { target: { value: 'installing' } });
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: '↗ send to the agent' }));
    });
    const body = JSON.parse(String((fetchMock.mock.calls[0] as [string, RequestInit])[1].body));
    expect(body).toMatchObject({ kind: 'install-failure', survey: 'installing', error: { name: 'InstallFailure' } });
    expect(screen.getByTitle('abcdef0123456789').textContent).toBe('abcdef01…');
    expect(screen.queryByRole('button', { name: '↗ send to the agent' })).toBeNull();
  });

  it('says when the report could not be sent, and offers the mail', async () => {
    fetchMock.mockResolvedValue(new Response('', { status: 502 }));
    render(panel());
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: '↗ send to the agent' }));
    });
    expect(screen.getByText(/report could not reach the server/)).toBeTruthy();
    const href = screen.getByRole('link', { name: '↗ email me directly' }).getAttribute('href')!;
    expect(decodeURIComponent(href)).toContain('Typestead · install failed · Chewy');
  });

  it('runs the caller\'s retry and dismiss, and shows the technical detail on request', () => {
    const onRetry = vi.fn();
    const onDismiss = vi.fn();
    render(panel({ onRetry, onDismiss }));
    fireEvent.click(screen.getByRole('button', { name: '↺ try again' }));
    fireEvent.click(screen.getByRole('button', { name: 'dismiss' }));
    expect(onRetry).toHaveBeenCalledTimes(1);
    expect(onDismiss).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole('button', { name: '→ technical detail' }));
    expect(screen.getByText('permission denied: ~/Library/Fonts')).toBeTruthy();
  });
});

describe('beta disclosure', () => {
  it('opts out for this device and back in', () => {
    render(<BetaDisclosure />);
    fireEvent.click(screen.getByRole('button', { name: 'BETA' }));
    expect(screen.getByRole('dialog', { name: 'beta tracking disclosure' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'opt out for this device' }));
    expect(localStorage.getItem(OPT_OUT_KEY)).toBe('1');
    fireEvent.click(screen.getByRole('button', { name: 'opt back in' }));
    expect(localStorage.getItem(OPT_OUT_KEY)).toBeNull();
  });
});
