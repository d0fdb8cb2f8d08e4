// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ChromiumRequiredError, FontAccessDeniedError, type AccessKind } from './access';
import { AccessDialog } from './AccessDialog';
import type { UiFont } from './uiFont';

afterEach(cleanup);

function open(access: AccessKind, scan: () => Promise<UiFont[]> = async () => []) {
  const onScanned = vi.fn();
  const onUploaded = vi.fn();
  const onClose = vi.fn();
  render(<AccessDialog access={access} scan={scan} onScanned={onScanned} onUploaded={onUploaded} onClose={onClose} />);
  return { onScanned, onUploaded, onClose };
}

describe('access dialog', () => {
  it.each([
    [new ChromiumRequiredError(), 'This browser cannot read local fonts (Chromium required). Upload .ttf / .otf files below instead, or use the native app.'],
    [new FontAccessDeniedError(), 'Permission denied. Use upload, or grant access from the site permissions menu.'],
    [new Error('the font folders cannot be read'), "Couldn't read fonts: the font folders cannot be read"],
  ])('a failed scan (%s) says what to do and keeps the dialog', async (error, text) => {
    const { onScanned, onClose } = open('supported-browser', async () => Promise.reject(error));
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'allow font access' }));
    });
    expect(screen.getByRole('alert').textContent).toBe(text);
    expect(onScanned).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
  });

  it('hands a scan over and closes; in the app it counts as native', async () => {
    const fonts = [{ id: 'a', postscriptName: 'a', fullName: 'A', family: 'A', style: 'Regular' }];
    const { onScanned, onClose } = open('supported-native', async () => fonts);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'allow font access' }));
    });
    expect(onScanned).toHaveBeenCalledWith(fonts, true);
    expect(onClose).toHaveBeenCalled();
  });

  it.each([
    ['unsupported-browser', 'Chromium required.'],
    ['insecure-context', 'Secure context required.'],
  ] as const)('without local-font access (%s) offers upload only, with a note', (access, note) => {
    open(access);
    expect(screen.queryByRole('button', { name: 'allow font access' })).toBeNull();
    expect(screen.getByText(note)).toBeTruthy();
  });

  it('an upload without font files says so; font files are handed over as uploads', () => {
    const { onScanned, onUploaded, onClose } = open('unsupported-browser');
    const picker = screen.getByLabelText('upload font files');
    fireEvent.change(picker, { target: { files: [new File(['x'], 'notes.txt')] } });
    expect(screen.getByRole('alert').textContent).toBe('No .ttf, .otf, .woff, or .ttc fonts found in that selection.');
    fireEvent.change(picker, { target: { files: [new File(['x'], 'Brand.Final.OTF'), new File(['x'], 'notes.txt')] } });
    expect(onUploaded).toHaveBeenCalledTimes(1);
    expect(onUploaded.mock.calls[0][0].map((f: UiFont) => f.id)).toEqual(['upload:Brand.Final.OTF']);
    expect(onScanned).not.toHaveBeenCalled();
    expect(onClose).toHaveBeenCalled();
  });
});
