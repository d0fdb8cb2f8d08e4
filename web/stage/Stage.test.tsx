// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { InstallResult } from '../bridge/nativeFonts';
import { minimalFont } from '../kit/minimalFont';
import { library } from '../library/store';
import type { UiFont } from '../library/uiFont';
import { listRecipes } from '../recipes/recipeStore';
import { COMMIT_EVENT } from '../app/events';
import { Stage, type StageDeps } from './Stage';
import { placeCaret, caretOffset } from './caret';

const bytes = minimalFont();
const sample = (over: Partial<UiFont> = {}): UiFont => ({
  id: '/fonts/Sample.ttf#0',
  postscriptName: 'Sample-Regular',
  fullName: 'Sample Regular',
  family: 'Sample',
  style: 'Regular',
  source: 'system',
  format: 'ttf',
  loadBlob: async () => new Blob([bytes as BlobPart]),
  ...over,
});

function deps(over: Partial<StageDeps> = {}): StageDeps & { installs: string[]; downloads: string[] } {
  const installs: string[] = [];
  const downloads: string[] = [];
  return {
    inShell: true,
    install: async (filename): Promise<InstallResult> => {
      installs.push(filename);
      return { installedPath: `/home/u/.local/share/fonts/${filename}`, alreadyExisted: false, activated: true };
    },
    download: (_blob, filename) => downloads.push(filename),
    copy: async () => true,
    installs,
    downloads,
    ...over,
  };
}

function renderStage(font: UiFont, d: StageDeps, revealKerning = false) {
  return render(<Stage font={font} hints={null} revealKerning={revealKerning} recommendations={[]} deps={d} />);
}

beforeEach(() => {
  localStorage.clear();
  library.setFonts([]);
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('the empty stage', () => {
  it('shows the wordmark, the tagline and asks for a typeface', () => {
    render(<Stage font={null} hints={null} revealKerning={false} recommendations={[]} />);
    expect(screen.getByText('typestead')).toBeTruthy();
    expect(screen.getByText('Your tuning never dies')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'begin →' })).toBeTruthy();
  });
});

describe('the wordmark', () => {
  function typeInto(box: HTMLElement, text: string, caret: number) {
    box.textContent = text;
    box.focus();
    placeCaret(box, caret);
    fireEvent.input(box);
  }

  it('cuts a 61st character, shows the cap note and keeps the caret', () => {
    renderStage(sample(), deps());
    const box = screen.getByRole('textbox', { name: 'hero wordmark text · click to edit' });
    expect(box.textContent).toBe('design a typeface');
    typeInto(box, 'x'.repeat(61), 61);
    expect(box.textContent).toBe('x'.repeat(60));
    expect(screen.getByText('trimmed to 60 characters · the wordmark caps there')).toBeTruthy();
    expect(caretOffset(box)).toBe(60);
  });

  it('keeps the first 60 characters of a 100-character paste, caret at the end, emoji whole', () => {
    renderStage(sample(), deps());
    const box = screen.getByRole('textbox', { name: 'hero wordmark text · click to edit' });
    typeInto(box, '😀'.repeat(100), 100);
    expect(Array.from(box.textContent!)).toHaveLength(60);
    expect(box.textContent!.endsWith('😀')).toBe(true);
    expect(caretOffset(box)).toBe(60);
  });

  it('keeps the caret in the middle across a re-render, and ignores input during a composition', () => {
    renderStage(sample(), deps());
    const box = screen.getByRole('textbox', { name: 'hero wordmark text · click to edit' });
    typeInto(box, 'abXcd', 3);
    expect(caretOffset(box)).toBe(3);
    fireEvent.compositionStart(box);
    box.textContent = 'abXかcd';
    fireEvent.input(box);
    expect(box.textContent).toBe('abXかcd');
    fireEvent.compositionEnd(box);
    expect(box.textContent).toBe('abXかcd');
  });
});

describe('install', () => {
  it('installs in the shell, adds the face to the library and says so', async () => {
    const d = deps();
    renderStage(sample(), d);
    fireEvent.click(screen.getByRole('button', { name: '↓ install for system' }));
    await screen.findByText('✓ installed system-wide');
    expect(d.installs).toEqual(['sample-ts-0-000em-1-18.ttf']);
    expect(library.getState().fonts.map((f) => [f.family, f.source])).toEqual([['Sample (TS +0.000em 1.18)', 'user']]);
  });

  it('downloads in a browser', async () => {
    const d = deps({ inShell: false });
    renderStage(sample(), d);
    fireEvent.click(screen.getByRole('button', { name: '↓ download + install' }));
    await screen.findByText('✓ downloaded · sample-ts-0-000em-1-18.ttf');
    expect(d.downloads).toEqual(['sample-ts-0-000em-1-18.ttf']);
  });

  it('shows a face the user already has as installed, and writes no numbered copy of a built one', async () => {
    library.setFonts([sample({ id: '/home/u/.local/share/fonts/Sample.ttf#0', source: 'user' })]);
    renderStage(sample(), deps());
    expect(screen.getByText('✓ system-installed')).toBeTruthy();

    cleanup();
    library.setFonts([sample({ id: '/u/sample-ts.ttf#0', postscriptName: 'SampleTS0000em118-Regular', source: 'user' })]);
    const d = deps();
    renderStage(sample(), d);
    fireEvent.click(screen.getByRole('button', { name: '↓ install for system' }));
    await screen.findByText('✓ system-installed');
    expect(d.installs).toEqual([]);
  });

  it.each([
    ['a failed install', async () => Promise.reject(new Error('disk full')), '⚠ install failed', 'Sample did not land.'],
    [
      'a file the system did not switch on',
      async (): Promise<InstallResult> => ({ installedPath: '/x/sample-ts.ttf', alreadyExisted: false, activated: false }),
      '⚠ not switched on',
      'Sample is in your Fonts folder, not switched on yet.',
    ],
  ])('%s opens the failure panel and the button toggles it', async (_id, install, button, title) => {
    renderStage(sample(), deps({ install }));
    fireEvent.click(screen.getByRole('button', { name: '↓ install for system' }));
    await screen.findByText(title);
    const toggle = screen.getByRole('button', { name: 'hide install help' });
    expect(toggle.textContent).toBe('↑ hide help');
    fireEvent.click(toggle);
    expect(screen.getByRole('button', { name: 'show install help' }).textContent).toBe(button);
    expect(screen.getByText('fc-cache -f')).toBeTruthy();
  });
});

describe('commit', () => {
  it('on a user-installed face saves the recipe and builds nothing', async () => {
    library.setFonts([sample({ source: 'user' })]);
    const d = deps();
    renderStage(sample({ source: 'user' }), d);
    act(() => void window.dispatchEvent(new Event(COMMIT_EVENT)));
    await screen.findAllByText('✓ locked in');
    expect(listRecipes()).toHaveLength(1);
    expect(d.installs).toEqual([]);
  });

  it('saves the recipe first: an install that throws shows its panel and the tuning stays saved', async () => {
    renderStage(sample(), deps({ install: async () => Promise.reject(new Error('no room')) }));
    fireEvent.click(screen.getByRole('button', { name: 'use everywhere →' }));
    await screen.findByText('Sample did not land.');
    expect(listRecipes()).toHaveLength(1);
    expect(screen.getByRole('status').textContent).toBe('no room');
  });
});

describe('copy css', () => {
  it('offers the css selected when the clipboard refuses', async () => {
    renderStage(sample(), deps({ copy: async () => false }));
    fireEvent.click(screen.getByRole('button', { name: '↗ copy css' }));
    await screen.findByText('copy blocked · here is the css, selected. copy it yourself.');
    const area = screen.getByRole('textbox', { name: 'css' }) as HTMLTextAreaElement;
    expect(area.value.split('\n')[0]).toBe('font-family: "Sample", serif;');
    expect(area.selectionEnd - area.selectionStart).toBe(area.value.length);
  });

  it('says "css copied" when it worked', async () => {
    renderStage(sample(), deps());
    fireEvent.click(screen.getByRole('button', { name: '↗ copy css' }));
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('css copied'));
  });
});

describe('the kerning markers', () => {
  it('pin a note on click, unpin on a second click and close on Escape', async () => {
    renderStage(sample(), deps(), true);
    const box = screen.getByRole('textbox', { name: 'hero wordmark text · click to edit' });
    box.textContent = 'AV';
    fireEvent.input(box);
    // jsdom lays nothing out, so every pair measures 0 em: AV is wide of the mark.
    const marker = await screen.findByRole('button', { name: /^AV wide of the mark\./ });
    fireEvent.click(marker);
    expect(marker.getAttribute('aria-label')).toContain('pinned · click again or press Esc to close');
    expect(screen.getByRole('tooltip').textContent).toContain("A and V mirror each other.");
    fireEvent.click(marker);
    expect(marker.getAttribute('aria-label')).toContain('click to keep this note open');
    fireEvent.click(marker);
    fireEvent.keyDown(marker, { key: 'Escape' });
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it('offer the suggested nudge in one click, take it back in one more, and save it with the recipe', async () => {
    renderStage(sample(), deps(), true);
    const box = screen.getByRole('textbox', { name: 'hero wordmark text · click to edit' });
    box.textContent = 'AV';
    fireEvent.input(box);
    // Measured 0 em against an ideal of −0.092 em: the suggestion closes the whole gap.
    fireEvent.mouseEnter(await screen.findByRole('button', { name: /^AV wide of the mark\./ }));
    expect(screen.getByRole('tooltip').textContent).toContain('suggested -0.092em');
    expect(screen.queryByRole('button', { name: /save recipe/ })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'nudge -0.092em' }));

    const pair = box.querySelector('.wordmark-pair') as HTMLElement;
    expect([pair.textContent, pair.style.letterSpacing]).toEqual(['A', '-0.092em']);
    const moved = screen.getByRole('button', { name: /^AV chef's kiss\. a saved recipe moved this pair/ });
    fireEvent.mouseEnter(moved);
    expect(screen.getByRole('tooltip').textContent).toContain('nudged -0.092em');

    fireEvent.click(screen.getByRole('button', { name: /save recipe/ }));
    expect(listRecipes()[0].perPair).toEqual({ AV: -0.092 });

    fireEvent.click(screen.getByRole('button', { name: '↺ undo nudge' }));
    expect(box.querySelector('.wordmark-pair')).toBeNull();
    expect(screen.getByRole('button', { name: /^AV wide of the mark\./ })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'clear nudges' })).toBeNull();
  });
});
