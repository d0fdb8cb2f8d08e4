// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { tuningStore } from '../stage/tuningStore';
import ColorLab from './ColorLab';

const saved: { blob: Blob; name: string }[] = [];
vi.mock('../app/saveBlob', () => ({
  saveBlobReported: (blob: Blob, name: string) => {
    saved.push({ blob, name });
    return Promise.resolve(null);
  },
}));

function open(onClose = vi.fn(), onPairType = vi.fn()) {
  render(<ColorLab onClose={onClose} onPairType={onPairType} />);
  return { onClose, onPairType, dialog: screen.getByRole('dialog', { name: 'Color lab' }) };
}

const hexField = () => screen.getByRole('textbox', { name: 'hex' }) as HTMLInputElement;
const verdicts = () => Array.from(document.querySelectorAll('.color-lab-verdict'), (p) => p.textContent);

beforeEach(() => {
  localStorage.clear();
  saved.length = 0;
  tuningStore.setHeroInk(null);
  while (tuningStore.getState().swatches.length) tuningStore.removeSwatch(0);
});
afterEach(cleanup);

describe('the colour lab', () => {
  it('opens on coral with focus, and judges each proof size on white paper', () => {
    const { dialog } = open();
    expect(document.activeElement).toBe(dialog);
    expect(hexField().value).toBe('#ee4d3a');
    expect(verdicts()).toEqual([
      '48 pt · 3.6:1 · holds',
      '24 pt · 3.6:1 · holds',
      '14 pt · 3.6:1 · too close in value to the ground; text this size needs 4.5:1',
      '10 pt · 3.6:1 · too close in value to the ground; text this size needs 4.5:1',
    ]);
    expect(dialog.textContent).toContain('Set in Instrument Serif. Pick a typeface in the studio to see your own.');
    // APCA beside each verdict: coral reads far better as a lightness contrast than its 3.6:1 says.
    const apca = () => Array.from(document.querySelectorAll('.color-lab-apca'), (p) => p.textContent);
    expect(apca()).toEqual(Array(4).fill('APCA Lc 62'));
    fireEvent.click(screen.getByRole('radio', { name: 'black' }));
    expect(apca()[0]).toMatch(/^APCA Lc −\d+$/);
  });

  it('takes three hex digits, ignores short input, marks junk and restores it on leaving', () => {
    open();
    fireEvent.change(hexField(), { target: { value: 'abc' } });
    expect(document.querySelector('.color-lab-facts')!.textContent).toContain('L* 75');
    fireEvent.blur(hexField());
    expect(hexField().value).toBe('abc');
    fireEvent.change(hexField(), { target: { value: '#ab' } });
    expect(hexField().getAttribute('aria-invalid')).toBe('false');
    fireEvent.change(hexField(), { target: { value: '#abz1' } });
    expect(hexField().getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByText('Six hex digits after the #, like #EE4D3A.')).toBeTruthy();
    fireEvent.blur(hexField());
    expect(hexField().value).toBe('#aabbcc');
  });

  it('sets the hero ink once, then offers it back to ink', () => {
    open();
    fireEvent.click(screen.getByRole('button', { name: 'set the hero in this color' }));
    expect(tuningStore.getState().heroInk).toBe('#ee4d3a');
    expect((screen.getByRole('button', { name: 'the hero is set in this color' }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByRole('status').textContent).toBe('The hero and its wordmark PNG are set in this color.');
    fireEvent.click(screen.getByRole('button', { name: 'hero back to ink' }));
    expect(tuningStore.getState().heroInk).toBeNull();
    expect(screen.getByRole('status').textContent).toBe('The hero is back to ink.');
  });

  it('saves swatches and downloads them as the swatch file, unnamed ones under their hex', async () => {
    open();
    const download = screen.getByRole('button', { name: 'download for indesign (.ase)' }) as HTMLButtonElement;
    expect(download.disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'save as a swatch' }));
    expect(screen.getByText('swatches · 1')).toBeTruthy();
    fireEvent.change(screen.getByRole('textbox', { name: 'name of #EE4D3A' }), { target: { value: 'brand\ncoral' } });
    expect(tuningStore.getState().swatches[0]).toEqual({ hex: '#ee4d3a', name: 'brandcoral', kind: 'spot' });
    fireEvent.click(download);
    expect(saved.map((s) => s.name)).toEqual(['Typestead swatches.ase']);
    const bytes = new Uint8Array(await saved[0].blob.arrayBuffer());
    expect(bytes.length).toBe(12 + 6 + (2 + 2 * 11 + 4 + 12 + 2));
    // Outside the shell the browser alone knows where the file went.
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Saved to Downloads: Typestead swatches.ase'));
  });

  it('moves to a related colour, shows the gray note for a gray, and hands the colour to the chat', () => {
    const { onPairType } = open();
    const opposite = document.querySelector('[data-relationship="complementary"] button[title^="Start from"]')!;
    const hex = opposite.getAttribute('title')!.replace('Start from ', '');
    fireEvent.click(opposite);
    expect(hexField().value).toBe(hex.toLowerCase());
    expect(document.querySelector('[data-relationship="complementary"] .is-own')!.getAttribute('aria-label')).toBe(
      `${hex}, the color you are on`,
    );
    fireEvent.change(hexField(), { target: { value: '#777777' } });
    expect(screen.getByText(/#777777 is a gray: it has no hue/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'pair a typeface with this color ↗' }));
    expect(onPairType).toHaveBeenCalledWith('#777777');
  });

  it('closes on Escape and clears its status after a while', () => {
    vi.useFakeTimers();
    try {
      const { onClose, dialog } = open();
      fireEvent.click(screen.getByRole('button', { name: 'save as a swatch' }));
      act(() => void vi.advanceTimersByTime(2700));
      expect(screen.getByRole('status').textContent).toBe('');
      fireEvent.keyDown(dialog, { key: 'Escape' });
      expect(onClose).toHaveBeenCalledTimes(1);
    } finally {
      vi.useRealTimers();
    }
  });
});
