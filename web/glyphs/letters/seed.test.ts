import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Font } from 'opentype.js';
import { describe, expect, it } from 'vitest';
import { fixtureFontBytes } from '../../fixtures/fixtureFonts';
import { presetById } from './presets';
import { engineBodyRatio, measureToDials, seedParamsFromTypeface, type TypefaceReading } from './seed';

const webRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

describe('measureToDials', () => {
  const sans = presetById('humanist-sans')!;

  it('converts font-unit measurements to dials', () => {
    const { params, measured } = measureToDials(sans, {
      capHeight: 700,
      xHeight: 490,
      stem: 98,
      contrast: 2.5,
      stress: 12,
      slant: 9,
      serif: 'serif',
    });
    expect(params.xHeight).toBeCloseTo(0.7, 12);
    expect(params.weight).toBeCloseTo(0.0896, 12);
    expect(params.contrast).toBe(2.5);
    expect(params.penAngle).toBe(12);
    expect(params.slant).toBe(9);
    expect(params.terminal).toBe('serif');
    expect(measured).toEqual(['x-height', 'weight', 'contrast', 'stress', 'slant', 'serifs']);
  });

  it('keeps the preset stress when the strokes are nearly even, and never goes below contrast 1', () => {
    const { params, measured } = measureToDials(sans, { contrast: 0.9, stress: 30 });
    expect(params.contrast).toBe(1);
    expect(params.penAngle).toBe(sans.params.penAngle);
    expect(measured).toEqual(['contrast']);
  });

  it.each([
    ['a sans stays as it was', 'humanist-sans', 'none', 'flat'],
    ['a rounded sans keeps its ends', 'rounded', 'none', 'round'],
    ['a serif preset loses its serifs', 'old-style-serif', 'none', 'flat'],
    ['slabs are slabs', 'humanist-sans', 'slab', 'slab'],
  ] as const)('serifs: %s', (_id, presetId, serif, terminal) => {
    expect(measureToDials(presetById(presetId)!, { serif }).params.terminal).toBe(terminal);
  });

  it('sets the width so that the engine draws the measured body', () => {
    const reading: TypefaceReading = { capHeight: 700, xHeight: 406, bodyRatio: 1.1 * engineBodyRatio({ ...sans.params, xHeight: 0.58 }) };
    const { params, measured } = measureToDials(sans, reading);
    expect(params.width).toBeCloseTo(1.1, 6);
    expect(measured).toContain('width');
  });

  it('clamps what it measured to the dial ranges', () => {
    const { params } = measureToDials(sans, { capHeight: 700, xHeight: 100, stem: 500, slant: -4 });
    expect(params).toMatchObject({ xHeight: 0.42, weight: 0.24, slant: 0 });
  });
});

describe('engineBodyRatio', () => {
  it('is the mean ink width of n and o over the x-height at width 1, whatever the width dial', () => {
    const ratio = engineBodyRatio({ xHeight: 0.58, weight: 0.1 });
    // n is 0.96 and o 0.92 x-units wide.
    expect(ratio).toBeGreaterThan(0.9);
    expect(ratio).toBeLessThan(1);
    expect(engineBodyRatio({ xHeight: 0.58, weight: 0.1, width: 1.3 })).toBeCloseTo(ratio, 12);
  });
});

describe('seedParamsFromTypeface', () => {
  const bytes = fixtureFontBytes(webRoot, 'InstrumentSerif-Italic.ttf');
  const loadBlob = async () => new Uint8Array(bytes);
  // A stand-in measurement that reads only the font's own vertical metrics.
  const os2Measure = (font: Font): TypefaceReading => {
    const os2 = font.tables.os2 as unknown as { sCapHeight: number; sxHeight: number };
    return { capHeight: os2.sCapHeight, xHeight: os2.sxHeight, serif: 'serif', contrast: 3.5, stress: 2 };
  };

  it('parses the font file, refines the preset by the measurement and reports what it measured', async () => {
    const seed = await seedParamsFromTypeface({ classification: 'editorial serif', loadBlob }, null, os2Measure);
    expect(seed.preset.id).toBe('modern-serif');
    expect(seed.params.terminal).toBe('serif');
    expect(seed.params.xHeight).toBeGreaterThan(0.42);
    expect(seed.params.xHeight).toBeLessThan(0.82);
    expect(seed.measured).toEqual(['x-height', 'contrast', 'stress', 'serifs']);
    expect(seed.guessed).toEqual(['apertures', 'roundness']);
  });

  it('keeps the classification preset when the file cannot be read', async () => {
    const seed = await seedParamsFromTypeface(
      { classification: 'slab serif', loadBlob: async () => new Uint8Array([0, 1, 0, 0, 9, 9]) },
      null,
      os2Measure,
    );
    expect(seed.preset.id).toBe('slab-serif');
    expect(seed.params).toEqual(presetById('slab-serif')!.params);
    expect(seed.measured).toEqual([]);
    expect(seed.guessed).toEqual(['stress', 'apertures', 'roundness']);
  });

  it('keeps the preset when the measurement itself fails', async () => {
    const seed = await seedParamsFromTypeface({ classification: 'mono', loadBlob }, null, () => {
      throw new Error('no H');
    });
    expect(seed.params).toEqual(presetById('grotesque')!.params);
  });

  it.each([
    [0.5, 0.7, 0.5 / 0.7, ['x-height']],
    [0.3, 0.9, 0.58, []],
    [0.7, 0.7, 0.58, []],
  ])('falls back to the record’s x-height %f over cap height %f only when the ratio is plausible', async (x, c, expected, measured) => {
    const seed = await seedParamsFromTypeface({ classification: 'humanist sans', xHeightRatio: x, capHeightRatio: c });
    expect(seed.params.xHeight).toBeCloseTo(expected, 12);
    expect(seed.measured).toEqual(measured);
  });
});
