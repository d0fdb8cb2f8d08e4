// CIE lightness L* (D65 white) of an sRGB colour, and the neutral gray that has the same L*.
import { parseHex, toHex } from './hex';
import { relativeLuminance } from './wcag';

const EPSILON = 216 / 24389;
const KAPPA = 24389 / 27;

export function lightnessOfLuminance(y: number): number {
  const f = y > EPSILON ? Math.cbrt(y) : (KAPPA * y + 16) / 116;
  return Math.min(100, Math.max(0, 116 * f - 16));
}

/** L* of a colour, 0–100; null when it does not parse. */
export function lStar(hex: string): number | null {
  const rgb = parseHex(hex);
  return rgb ? lightnessOfLuminance(relativeLuminance(rgb)) : null;
}

function luminanceOfLightness(l: number): number {
  const f = (l + 16) / 116;
  return f ** 3 > EPSILON ? f ** 3 : (116 * f - 16) / KAPPA;
}

function encode(v: number): number {
  return v <= 0.0031308 ? v * 12.92 : 1.055 * v ** (1 / 2.4) - 0.055;
}

/** The gray with the same L* as the colour; null when it does not parse. */
export function grayOf(hex: string): string | null {
  const l = lStar(hex);
  if (l === null) return null;
  const c = Math.round(encode(luminanceOfLightness(l)) * 255);
  return toHex({ r: c, g: c, b: c });
}
