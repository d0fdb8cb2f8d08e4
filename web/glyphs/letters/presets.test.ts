import { describe, expect, it } from 'vitest';
import { clampParams } from './params';
import { PRESETS, presetById, presetForClassification, presetFromText, refinePresetByMeasure } from './presets';

describe('presets', () => {
  it('lists the nine presets in order, each a complete in-range parameter set', () => {
    expect(PRESETS.map((p) => p.id)).toEqual([
      'humanist-sans', 'geometric-sans', 'grotesque', 'old-style-serif', 'modern-serif', 'slab-serif', 'display', 'rounded', 'italic',
    ]);
    for (const p of PRESETS) expect(clampParams(p.params)).toEqual(p.params);
  });

  it('gives the italic its lean and every other preset none', () => {
    expect(PRESETS.filter((p) => p.params.slant !== 0).map((p) => [p.id, p.params.slant])).toEqual([['italic', 12]]);
  });

  it('finds presets by id only', () => {
    expect(presetById('rounded')?.params.terminal).toBe('round');
    expect(presetById('Rounded')).toBeUndefined();
  });
});

describe('presetFromText', () => {
  it.each([
    ['', undefined],
    ['   ', undefined],
    ['Modern Serif', 'modern-serif'],
    ['  grotesque ', 'grotesque'],
    ['something like Bodoni for a magazine', 'modern-serif'],
    ['a warm text sans', 'humanist-sans'],
    // "modern sans" is a geometric keyword; "modern" alone belongs to the Didone.
    ['a modern sans for an app', 'geometric-sans'],
    ['bold and condensed', 'display'],
    ['no idea', undefined],
  ])('%j → %s', (text, id) => {
    expect(presetFromText(text)?.id).toBe(id);
  });
});

describe('presetForClassification', () => {
  it.each([
    ['editorial serif', 'old-style-serif'],
    ['geometric sans', 'geometric-sans'],
    ['humanist sans', 'humanist-sans'],
    ['slab serif', 'slab-serif'],
    ['display', 'display'],
    ['mono', 'grotesque'],
    ['script', 'italic'],
    ['', 'humanist-sans'],
    [null, 'humanist-sans'],
  ])('%s → %s', (c, id) => {
    expect(presetForClassification(c).id).toBe(id);
  });
});

describe('refinePresetByMeasure', () => {
  const sans = presetById('geometric-sans')!;
  const slab = presetById('slab-serif')!;
  it.each([
    ['slab serifs', sans, { serif: 'slab' }, 'slab-serif'],
    ['a Didone', sans, { serif: 'serif', contrast: 3.2, stress: 7 }, 'modern-serif'],
    ['a tilted high-contrast serif', sans, { serif: 'serif', contrast: 4, stress: 8 }, 'old-style-serif'],
    ['a low-contrast serif', sans, { serif: 'serif', contrast: 2 }, 'old-style-serif'],
    ['no serifs on a serif preset', slab, { serif: 'none' }, 'humanist-sans'],
    ['no serifs on a sans preset', sans, { serif: 'none' }, 'geometric-sans'],
    ['nothing measured', sans, {}, 'geometric-sans'],
  ] as const)('%s', (_id, preset, measure, expected) => {
    expect(refinePresetByMeasure(preset, measure).id).toBe(expected);
  });
});
