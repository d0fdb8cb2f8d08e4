// @vitest-environment jsdom
// The export bar asks the licence gate before building: a refused copy is never built, the bar
// says why and how to fix it, and a copy the gate allows is built with the gate's names.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { licenceGate, type SourceLicence } from '../reading/licence';
import { ExportBar } from './ExportBar';
import type { StudioWork } from './studioWork';

afterEach(cleanup);
beforeEach(() => {
  URL.createObjectURL = () => 'blob:font';
  URL.revokeObjectURL = () => undefined;
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => undefined);
});

const licence = (over: Partial<SourceLicence>): SourceLicence => ({
  kind: 'ofl',
  text: 'This Font Software is licensed under the SIL Open Font License, Version 1.1.',
  url: 'https://openfontlicense.org',
  reserved: ['Alpha'],
  copyright: 'Copyright 2020 The Alpha Project Authors',
  ...over,
});

function setup(kind: SourceLicence['kind'], name: string) {
  const runs: { kind: string; input: Record<string, unknown> }[] = [];
  const work = {
    run: vi.fn(async (_key: string, kind: string, input: Record<string, unknown>) => {
      runs.push({ kind, input });
      return { bytes: new Uint8Array([0, 1, 0, 0]), filename: 'x.ttf', fontFilename: 'x.ttf', glyphCount: 3, skipped: [] };
    }),
  } as unknown as StudioWork;
  const source = { family: 'Alpha', license: licence({ kind }) };
  const bar = (newName: string) => (
    <ExportBar
      work={work}
      input={() => ({ strokesByLetter: {}, family: newName })}
      counts={{ letters: 3, generated: 3, hand: 0 }}
      onRecord={() => ({})}
      inShell={false}
      gate={() => licenceGate(source, newName)}
    />
  );
  const view = render(bar(name));
  return { runs, rerender: (n: string) => view.rerender(bar(n)) };
}

const click = async (name: RegExp) => {
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name }));
  });
};

describe('export bar and the licence gate', () => {
  it.each([
    ['ttf', /ttf/],
    ['kit', /kit/],
  ])('refuses a %s under a reserved name, says why, and builds it once renamed', async (_, button) => {
    const { runs, rerender } = setup('ofl', 'Alpha Sans');
    await click(button);
    expect(runs).toEqual([]);
    const popover = screen.getByRole('dialog', { name: 'not exported' });
    expect(popover.textContent).toContain('Alpha\'s license reserves the name "Alpha" for its own designers, so a changed copy cannot carry it.');
    expect(popover.textContent).toContain('Give your font a name without "Alpha" in the name field at the top, then export.');
    expect(screen.getByRole('button', { name: '↗ ttf · rename first' })).toBeTruthy();
    await click(/got it/);
    expect(screen.queryByRole('dialog', { name: 'not exported' })).toBeNull();
    expect(screen.getByRole('button', { name: '↗ ttf · rename first' })).toBeTruthy();

    rerender('Beta Sans');
    expect(screen.getByRole('button', { name: '↗ ttf' })).toBeTruthy();
    await click(button);
    expect(runs).toHaveLength(1);
    expect(runs[0].input.names).toEqual({
      copyright: 'Copyright 2020 The Alpha Project Authors. Changed in Typestead from Alpha.',
      license: 'This Font Software is licensed under the SIL Open Font License, Version 1.1.',
      licenseURL: 'https://openfontlicense.org',
    });
  });

  it('refuses a changed copy of a typeface whose licence is not open, whatever the name', async () => {
    const { runs, rerender } = setup('other', 'Beta Sans');
    await click(/ttf/);
    expect(screen.getByRole('button', { name: 'ttf · study only' })).toBeTruthy();
    expect(screen.getByRole('dialog', { name: 'not exported' }).textContent).toContain(
      'Alpha is licensed for using it, not for changing it and passing it on, so Typestead will not export a changed copy.',
    );
    rerender('Gamma');
    await click(/kit/);
    expect(runs).toEqual([]);
  });
});
