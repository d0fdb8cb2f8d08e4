// What the colour tools say about one colour, and how swatch names are cleaned.
import { parseHex, toHex } from './hex';
import { rgbToHsv } from './hsx';
import { lStar } from './lightness';
import { contrastRatio } from './wcag';

export interface ColorFacts {
  hex: string;
  hue: number;
  saturation: number;
  brightness: number;
  value: number;
  ratio: number;
}

export function colorFacts(color: string, ground: string): ColorFacts | null {
  const rgb = parseHex(color);
  if (!rgb) return null;
  const hsv = rgbToHsv(rgb);
  return {
    hex: toHex(rgb).toUpperCase(),
    hue: Math.round(hsv.h) % 360,
    saturation: Math.round(hsv.s * 100),
    brightness: Math.round(hsv.v * 100),
    value: Math.round(lStar(color) ?? 0),
    ratio: contrastRatio(color, ground) ?? 1,
  };
}

const CONTROL = /[\u0000-\u001f\u007f-\u009f]/g;

export const MAX_SWATCH_NAME = 100;

/** Control characters removed, trimmed, cut to 100 characters (never half a surrogate pair). */
export function cleanSwatchName(name: unknown): string {
  if (typeof name !== 'string') return '';
  return Array.from(name.replace(CONTROL, '').trim()).slice(0, MAX_SWATCH_NAME).join('');
}
