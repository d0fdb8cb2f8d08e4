// @vitest-environment jsdom
// The frame inside the app: a scripted bridge object stands in for the shell.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TypesteadShell } from '../bridge/shell';
import { library } from '../library/store';
import { readActions } from '../telemetry/actions';
import { AppFrame } from './AppFrame';
import { registerSurface, unregisterSurface, type OverlayProps } from './surfaces';
import './mountSurfaces';

const record = (n: number) => ({ id: `/f/${n}.otf#0`, postscript_name: `Face${n}-Regular`, full_name: `Face${n} Regular`, family: `Face${n}`, style: 'Regular', source: 'user' });

function fakeShell(scan: () => Promise<unknown>, launchLinks: string[] = []): TypesteadShell {
  return {
    invoke: vi.fn(async (command: string) => {
      if (command === 'scan_fonts') return scan();
      if (command === 'start_watching') return null;
      throw new Error(`unknown command: ${command}`);
    }),
    listen: () => () => {},
    deepLinks: { current: async () => launchLinks, onOpen: () => () => {} },
    updater: { check: async () => null, downloadAndInstall: async () => {} },
    restart: async () => {},
  };
}

beforeEach(() => {
  localStorage.clear();
  history.replaceState(null, '', '/#/color');
  library.setFonts([]);
  vi.stubGlobal('fetch', vi.fn(async () => new Response('', { status: 404 })));
  Object.defineProperty(navigator, 'sendBeacon', { value: () => true, configurable: true, writable: true });
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  delete window.typesteadShell;
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const status = () => screen.getByTestId('status-line');

describe('app frame in the shell', () => {
  it('reads the library while scanning, then counts the scanned faces', async () => {
    let finish: ((records: unknown[]) => void) | undefined;
    window.typesteadShell = fakeShell(() => new Promise((r) => (finish = r)));
    render(<AppFrame inShell />);
    expect(screen.queryByRole('dialog', { name: /access/ })).toBeNull();
    await waitFor(() => expect(status().textContent).toBe('reading your library…'));
    await waitFor(() => expect(finish).toBeDefined());
    await act(async () => finish!([record(1), record(2)]));
    await waitFor(() => expect(status().textContent).toBe('2 typefaces on file · native scan'));
    // The catalogue was asked for once the library had faces; it failed, so the footer offers a retry.
    await screen.findByRole('button', { name: 'google catalog unavailable · retry' });
  });

  it('a failed scan keeps its message as the tooltip of a coral status line', async () => {
    window.typesteadShell = fakeShell(async () => Promise.reject(new Error('the font folders cannot be read')));
    render(<AppFrame inShell />);
    await waitFor(() => expect(status().textContent).toBe('the library scan failed · press access to try again, or upload fonts'));
    expect(status().getAttribute('title')).toBe('the font folders cannot be read');
    expect(status().classList.contains('coral')).toBe(true);
  });

  it('a rescan after a font-folder change replaces the scanned faces and keeps the uploads', async () => {
    const answers = [[record(1), record(2)], [record(1), record(3)]];
    let folderChanged: ((payload: unknown) => void) | undefined;
    const shell = fakeShell(async () => answers.shift());
    shell.listen = (event: string, handler: (payload: unknown) => void) => {
      if (event === 'typestead:library-changed') folderChanged = handler;
      return () => {};
    };
    window.typesteadShell = shell;
    render(<AppFrame inShell />);
    await waitFor(() => expect(status().textContent).toBe('2 typefaces on file · native scan'));
    fireEvent.click(screen.getByRole('button', { name: 'access' }));
    fireEvent.change(screen.getByLabelText('upload font files'), { target: { files: [new File(['x'], 'Brand.otf')] } });
    const ids = () => library.getState().fonts.map((f) => f.id);
    expect(ids()).toEqual(['/f/1.otf#0', '/f/2.otf#0', 'upload:Brand.otf']);
    await waitFor(() => expect(folderChanged).toBeDefined());
    act(() => folderChanged!(null));
    await waitFor(() => expect(ids()).toEqual(['/f/1.otf#0', '/f/3.otf#0', 'upload:Brand.otf']));
  });

  it('a launch link picks its face once the scan has answered', async () => {
    window.typesteadShell = fakeShell(async () => [record(1), record(2)], ['typestead://font/Face2-Regular']);
    render(<AppFrame inShell />);
    await waitFor(() => expect(status().textContent).toBe('2 typefaces on file · native scan · in view: Face2'));
    expect(readActions().find((a) => a.kind === 'font-pick')?.detail).toBe('Face2');
  });
});

describe('app frame wiring', () => {
  it('a questionnaire link opens the vision drawer, then hands over the answers', async () => {
    history.replaceState(null, '', '/#/questionnaire?intent=maybe&feeling=calm');
    const received: unknown[] = [];
    const listen = (e: Event) => received.push((e as CustomEvent).detail);
    window.addEventListener('typestead:open-questionnaire', listen);
    render(<AppFrame inShell={false} />);
    expect(document.querySelector('aside[aria-label="Vision"]')!.classList.contains('is-open')).toBe(true);
    expect(received).toEqual([]);
    await waitFor(() => expect(received).toEqual([{ feeling: 'calm' }]));
    window.removeEventListener('typestead:open-questionnaire', listen);
  });

  it('pairing type with a colour closes the color lab and hands the colour to vision', () => {
    function ColorLab({ onPairType }: OverlayProps & { onPairType(hex: string): void }) {
      return <button onClick={() => onPairType('#ee4d3a')}>pair type</button>;
    }
    registerSurface('colorLab', ColorLab);
    const contexts: unknown[] = [];
    const listen = (e: Event) => contexts.push((e as CustomEvent).detail);
    window.addEventListener('typestead:color-context', listen);
    try {
      render(<AppFrame inShell={false} />);
      fireEvent.click(screen.getByRole('button', { name: 'pair type' }));
      expect(screen.queryByRole('button', { name: 'pair type' })).toBeNull();
      expect(location.hash).toBe('');
      expect(document.querySelector('aside[aria-label="Vision"]')!.classList.contains('is-open')).toBe(true);
      expect(contexts).toEqual([{ hex: '#ee4d3a' }]);
      expect(readActions().map((a) => a.kind)).toContain('color-pair-type');
    } finally {
      window.removeEventListener('typestead:color-context', listen);
      unregisterSurface('colorLab');
    }
  });

  it('the glyph studio opens from the header, logged and announced', () => {
    const surfaces: unknown[] = [];
    const listen = (e: Event) => surfaces.push((e as CustomEvent).detail);
    window.addEventListener('typestead:surface', listen);
    render(<AppFrame inShell={false} />);
    fireEvent.click(screen.getByRole('button', { name: 'glyphs' }));
    window.removeEventListener('typestead:surface', listen);
    expect(document.querySelector('[data-overlay="glyph-studio"]')).not.toBeNull();
    expect(surfaces).toContainEqual({ surface: 'glyph', open: true });
    expect(readActions().find((a) => a.kind === 'glyph-open')?.detail).toBe('from scratch');
  });
});
