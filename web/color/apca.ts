// APCA lightness contrast (Lc) of text on a ground, the perceptual measure proposed for WCAG 3:
// positive for dark text on a light ground, negative for light text on a dark one, about 0 when
// the two are too close to read. Shown beside the WCAG 2 ratio, never instead of its verdicts.
import { parseHex, type Rgb } from './hex';

// Screen luminance: sRGB channels through a plain 2.4 power, weighted.
const RED = 0.2126729;
const GREEN = 0.7151522;
const BLUE = 0.072175;
// Near black, luminance is lifted so that very dark pairs are not overstated.
const BLACK_THRESHOLD = 0.022;
const BLACK_CLAMP = 1.414;
// Exponents for the ground and the text, in each polarity, and the output scale.
const NORMAL_GROUND = 0.56;
const NORMAL_TEXT = 0.57;
const REVERSE_TEXT = 0.62;
const REVERSE_GROUND = 0.65;
const SCALE = 1.14;
const LOW_OFFSET = 0.027;
const LOW_CLIP = 0.1;
const MIN_DELTA_Y = 0.0005;

export function screenLuminance({ r, g, b }: Rgb): number {
  const y = RED * (r / 255) ** 2.4 + GREEN * (g / 255) ** 2.4 + BLUE * (b / 255) ** 2.4;
  return y > BLACK_THRESHOLD ? y : y + (BLACK_THRESHOLD - y) ** BLACK_CLAMP;
}

/** Lc of `text` on `ground` (about −108 to 106); null when either colour does not parse. */
export function apcaContrast(text: string, ground: string): number | null {
  const t = parseHex(text);
  const g = parseHex(ground);
  if (!t || !g) return null;
  const yText = screenLuminance(t);
  const yGround = screenLuminance(g);
  if (Math.abs(yGround - yText) < MIN_DELTA_Y) return 0;
  if (yGround > yText) {
    const sapc = (yGround ** NORMAL_GROUND - yText ** NORMAL_TEXT) * SCALE;
    return sapc < LOW_CLIP ? 0 : (sapc - LOW_OFFSET) * 100;
  }
  const sapc = (yGround ** REVERSE_GROUND - yText ** REVERSE_TEXT) * SCALE;
  return sapc > -LOW_CLIP ? 0 : (sapc + LOW_OFFSET) * 100;
}

/** "Lc 63" or "Lc −68": whole numbers, towards zero so a shown value never overstates the pair. */
export function displayLc(lc: number): string {
  const whole = Math.trunc(lc);
  return `Lc ${whole < 0 ? `−${-whole}` : whole}`;
}
