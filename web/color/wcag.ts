// WCAG 2 relative luminance, contrast ratio and the levels designers quote.
import { parseHex, type Rgb } from './hex';

export type ContrastLevel = 'AAA' | 'AA' | 'AA-large' | 'fails';

function linearOf(c: number): number {
  const v = c / 255;
  return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
}

// The 256 channel values of parsed colours, computed once by the same formula.
const LINEAR = Float64Array.from({ length: 256 }, (_, c) => linearOf(c));

function linear(c: number): number {
  return Number.isInteger(c) && c >= 0 && c <= 255 ? LINEAR[c] : linearOf(c);
}

export function relativeLuminance({ r, g, b }: Rgb): number {
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

/** (lighter + 0.05) / (darker + 0.05); null when either colour does not parse. */
export function contrastRatio(a: string, b: string): number | null {
  const ca = parseHex(a);
  const cb = parseHex(b);
  if (!ca || !cb) return null;
  const la = relativeLuminance(ca);
  const lb = relativeLuminance(cb);
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

export function contrastLevel(ratio: number): ContrastLevel {
  if (ratio >= 7) return 'AAA';
  if (ratio >= 4.5) return 'AA';
  if (ratio >= 3) return 'AA-large';
  return 'fails';
}

/**
 * The ratio as shown beside a verdict: one decimal, rounded down, so a shown "4.5" never sits next
 * to a failing verdict (#777777 on white is 4.48 and shows 4.4). Verdicts use the exact ratio.
 */
export function displayRatio(ratio: number): string {
  return (Math.floor(ratio * 10 + 1e-9) / 10).toFixed(1);
}

export interface TextVerdict {
  ratio: number;
  large: boolean;
  needs: 3 | 4.5;
  holds: boolean;
}

/** Whether text of a size (in points) holds on a ground; an unparsable pair counts as ratio 1. */
export function textVerdict(color: string, ground: string, sizePt: number, bold = false): TextVerdict {
  const ratio = contrastRatio(color, ground) ?? 1;
  const large = sizePt >= 18 || (bold && sizePt >= 14);
  const needs = large ? 3 : 4.5;
  return { ratio, large, needs, holds: ratio >= needs };
}
