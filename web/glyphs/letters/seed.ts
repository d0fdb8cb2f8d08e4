// Starting dials read from an installed typeface: the classification's preset, corrected by what a
// measurement of the font's outlines says, converted to the engine's dials. Seeding never fails:
// whatever cannot be read or measured keeps the preset's value.
import * as opentype from 'opentype.js';
import type { Font } from 'opentype.js';
import type { GlyphParams, Terminal } from '../types';
import { constructLetter } from './construct';
import { inkBounds, letterInk } from './ink';
import { clampParams } from './params';
import { presetForClassification, refinePresetByMeasure, type Preset } from './presets';

/** What the typeface reader measured from the outlines, in font units; any part may be missing. */
export interface TypefaceReading {
  capHeight?: number;
  xHeight?: number;
  stem?: number;
  contrast?: number;
  /** Degrees. */
  stress?: number;
  /** Degrees. */
  slant?: number;
  serif?: 'none' | 'serif' | 'slab';
  /** Mean width of n and o over the x-height. */
  bodyRatio?: number;
}

/** The parts of a library font that seeding reads. */
export interface SeedFont {
  classification?: string | null;
  xHeightRatio?: number;
  capHeightRatio?: number;
  loadBlob?: () => Promise<Blob | ArrayBuffer | Uint8Array>;
}

export type MeasureTypeface = (font: Font) => TypefaceReading | null | undefined;

export type SeedName = 'x-height' | 'weight' | 'contrast' | 'stress' | 'slant' | 'serifs' | 'width';

export interface SeedResult {
  params: GlyphParams;
  preset: Preset;
  measured: SeedName[];
  /** Which of "stress", "apertures", "roundness" were taken from the preset, not measured. */
  guessed: string[];
}

// The browser build loads opentype.js as an ES module with named exports; Node sees its CommonJS
// build, whose exports all hang off the default export.
const openTypeModule = opentype as unknown as { parse?: typeof opentype.parse; default?: { parse: typeof opentype.parse } };
const parseFont: typeof opentype.parse = (buffer, opt) => (openTypeModule.parse ?? openTypeModule.default!.parse)(buffer, opt);

const positive = (v: number | undefined): v is number => typeof v === 'number' && Number.isFinite(v) && v > 0;
const finite = (v: number | undefined): v is number => typeof v === 'number' && Number.isFinite(v);

/**
 * The width the engine itself draws, as the mean over n and o of the ink's horizontal extent over
 * the x-height, at width 1.
 */
export function engineBodyRatio(params: Partial<GlyphParams>): number {
  const p = clampParams({ ...params, width: 1, slant: 0 });
  const xh = 0.64 * p.xHeight;
  const ratios = ['n', 'o'].map((letter) => {
    const box = inkBounds(letterInk(constructLetter(letter, p).strokes));
    return box ? (box.xMax - box.xMin) / xh : 1;
  });
  return (ratios[0] + ratios[1]) / 2;
}

/** Converts a measurement to dials on top of a preset; returns the names of the dials it set. */
export function measureToDials(preset: Preset, reading: TypefaceReading): { params: GlyphParams; measured: SeedName[] } {
  const params: GlyphParams = { ...preset.params };
  const measured: SeedName[] = [];
  const cap = reading.capHeight;
  if (positive(cap) && positive(reading.xHeight)) {
    params.xHeight = reading.xHeight / cap;
    measured.push('x-height');
  }
  if (positive(cap) && positive(reading.stem)) {
    params.weight = (reading.stem / cap) * 0.64;
    measured.push('weight');
  }
  if (finite(reading.contrast)) {
    params.contrast = Math.max(1, reading.contrast);
    measured.push('contrast');
    if (params.contrast > 1.25 && finite(reading.stress)) {
      params.penAngle = reading.stress;
      measured.push('stress');
    }
  }
  if (finite(reading.slant)) {
    params.slant = Math.max(0, reading.slant);
    measured.push('slant');
  }
  if (reading.serif) {
    const hadSerifs = preset.params.terminal === 'serif' || preset.params.terminal === 'slab';
    const terminal: Terminal =
      reading.serif === 'slab' ? 'slab' : reading.serif === 'serif' ? 'serif' : hadSerifs ? 'flat' : preset.params.terminal;
    params.terminal = terminal;
    measured.push('serifs');
  }
  if (positive(reading.bodyRatio)) {
    params.width = reading.bodyRatio / engineBodyRatio(clampParams(params));
    measured.push('width');
  }
  return { params: clampParams(params), measured };
}

async function bytesOf(blob: Blob | ArrayBuffer | Uint8Array): Promise<ArrayBuffer> {
  if (blob instanceof ArrayBuffer) return blob;
  if (blob instanceof Uint8Array) return blob.buffer.slice(blob.byteOffset, blob.byteOffset + blob.byteLength) as ArrayBuffer;
  return blob.arrayBuffer();
}

/**
 * Starting dials for the studio when it is bound to a library font. `measure` is the typeface
 * reader's measurement of a parsed font; without it, or when the font cannot be read, the dials
 * come from the classification's preset and the record's own x-height and cap-height ratios.
 */
export async function seedParamsFromTypeface(
  font: SeedFont,
  parsedFont?: Font | null,
  measure?: MeasureTypeface,
): Promise<SeedResult> {
  let preset = presetForClassification(font.classification);
  let params: GlyphParams = { ...preset.params };
  let measured: SeedName[] = [];
  try {
    let parsed = parsedFont ?? null;
    if (!parsed && measure && font.loadBlob) parsed = parseFont(await bytesOf(await font.loadBlob()));
    const reading = parsed && measure ? measure(parsed) : null;
    if (reading) {
      preset = refinePresetByMeasure(preset, reading);
      ({ params, measured } = measureToDials(preset, reading));
    }
  } catch {
    // An unreadable font keeps the preset's dials.
    preset = presetForClassification(font.classification);
    params = { ...preset.params };
    measured = [];
  }
  if (!measured.includes('x-height') && positive(font.xHeightRatio) && positive(font.capHeightRatio)) {
    const ratio = font.xHeightRatio / font.capHeightRatio;
    if (ratio > 0.35 && ratio < 0.95) {
      params = clampParams({ ...params, xHeight: ratio });
      measured.push('x-height');
    }
  }
  const guessed = (['stress', 'apertures', 'roundness'] as const).filter((name) => name !== 'stress' || !measured.includes('stress'));
  return { params, preset, measured, guessed: [...guessed] };
}
