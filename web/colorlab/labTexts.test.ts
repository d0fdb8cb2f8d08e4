import { describe, expect, it } from 'vitest';
import { aseSavedText, hexFieldInvalid, proofNote, proofSample, proofVerdict, proofWord } from './labTexts';

describe('proofVerdict', () => {
  it.each([
    ['#ee4d3a', '#ffffff', 48, '48 pt · 3.6:1 · holds'],
    ['#ee4d3a', '#ffffff', 24, '24 pt · 3.6:1 · holds'],
    ['#ee4d3a', '#ffffff', 14, '14 pt · 3.6:1 · too close in value to the ground; text this size needs 4.5:1'],
    ['#ee4d3a', '#ffffff', 10, '10 pt · 3.6:1 · too close in value to the ground; text this size needs 4.5:1'],
    // 4.48:1 never shows as "4.5" beside a verdict that says it needs 4.5.
    ['#777777', '#ffffff', 14, '14 pt · 4.4:1 · too close in value to the ground; text this size needs 4.5:1'],
    ['#767676', '#ffffff', 10, '10 pt · 4.5:1 · holds'],
    ['#333333', '#111111', 48, '48 pt · 1.4:1 · too close in value to the ground; large type this size needs 3:1'],
    ['#000000', '#ffffff', 10, '10 pt · 21.0:1 · holds'],
  ] as const)('%s on %s at %i pt', (color, ground, size, text) => {
    expect(proofVerdict(color, ground, size)).toBe(text);
  });
});

describe('proof texts', () => {
  it('sets the wordmark, else the family, else Typestead', () => {
    expect(proofWord('  Ola ', 'Inter')).toBe('Ola');
    expect(proofWord('', 'Inter')).toBe('Inter');
    expect(proofWord('', null)).toBe('Typestead');
    expect(proofSample(14, 'Ola')).toBe('Ola, set at 14 point in this color.');
  });

  it.each([
    ['none', null, 'Set in Instrument Serif. Pick a typeface in the studio to see your own. Value L* 57'],
    ['ready', 'Inter', 'Set in Inter, the typeface in your studio. Value L* 57'],
    ['loading', 'Inter', 'Loading Inter; until it lands the proof may show a stand-in. Value L* 57'],
  ] as const)('names the face when %s', (state, family, start) => {
    const note = proofNote(state, family, 57, 100);
    expect(note.startsWith(start)).toBe(true);
    expect(note).toContain('on a ground of L* 100. Contrast is WCAG 2');
    expect(note).not.toContain('..');
  });

  it.each([
    ['#ab', false, false],
    ['#abcz', false, true],
    ['abc', true, false],
    ['zzzzzz', false, true],
  ])('hex field %s', (text, parses, invalid) => {
    expect(hexFieldInvalid(text, parses)).toBe(invalid);
  });
});

describe('aseSavedText', () => {
  it.each([
    ['a browser download', null, false, 'Saved to Downloads: Typestead swatches.ase'],
    ['no word from the shell', null, true, null],
    ['saved under a free name', { saved: true, file: 'Typestead swatches (1).ase', folder: 'Downloads' }, true,
      'Saved to Downloads: Typestead swatches (1).ase'],
    ['saved in the home folder', { saved: true, file: 'Typestead swatches.ase', folder: '~' }, true, 'Saved to ~: Typestead swatches.ase'],
    ['a failure that ends in a stop', { saved: false, error: 'Permission denied.' }, true,
      'Typestead swatches.ase was not saved: Permission denied.'],
    ['a failure without words', { saved: false, error: '' }, true, 'Typestead swatches.ase was not saved.'],
  ] as const)('%s', (_, outcome, inShell, text) => {
    expect(aseSavedText(outcome, inShell)).toBe(text);
  });
});
