// Hex colour texts: "#" and six hex digits, lower case once normalised.

export interface Rgb {
  r: number;
  g: number;
  b: number;
}

const SHORT = /^#?([0-9a-f])([0-9a-f])([0-9a-f])$/i;
const LONG = /^#?([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i;
const NORMALISED = /^#[0-9a-f]{6}$/;

// Digit values by character code; -1 for anything that is not a hex digit.
const DIGIT = new Int8Array(128).fill(-1);
for (let i = 0; i < 16; i++) {
  DIGIT['0123456789abcdef'.charCodeAt(i)] = i;
  DIGIT['0123456789ABCDEF'.charCodeAt(i)] = i;
}

function digit(text: string, at: number): number {
  const code = text.charCodeAt(at);
  return code < 128 ? DIGIT[code] : -1;
}

/** Three or six hex digits, with or without "#"; anything else is null. */
export function parseHex(text: unknown): Rgb | null {
  if (typeof text !== 'string') return null;
  // The stored form, "#" and six digits, is read without the patterns: the colour lab and the
  // stage read thousands of these while a picker is dragged.
  if (text.length === 7 && text.charCodeAt(0) === 35) {
    const d = [1, 2, 3, 4, 5, 6].map((i) => digit(text, i));
    if (d.every((v) => v >= 0)) return { r: d[0] * 16 + d[1], g: d[2] * 16 + d[3], b: d[4] * 16 + d[5] };
    return null;
  }
  const value = text.trim();
  const short = SHORT.exec(value);
  if (short) {
    const [r, g, b] = short.slice(1).map((d) => parseInt(d + d, 16));
    return { r, g, b };
  }
  const long = LONG.exec(value);
  if (!long) return null;
  const [r, g, b] = long.slice(1).map((d) => parseInt(d, 16));
  return { r, g, b };
}

function channel(v: number): string {
  const c = Math.min(255, Math.max(0, Math.round(Number.isFinite(v) ? v : 0)));
  return c.toString(16).padStart(2, '0');
}

/** Channels rounded and clamped to 0–255. */
export function toHex({ r, g, b }: Rgb): string {
  return `#${channel(r)}${channel(g)}${channel(b)}`;
}

/** The normalised form of any parsable colour, else null. */
export function normalizeHex(text: unknown): string | null {
  const rgb = parseHex(text);
  return rgb ? toHex(rgb) : null;
}

/** True only for a value already in the stored form. */
export function isNormalizedHex(text: unknown): text is string {
  return typeof text === 'string' && NORMALISED.test(text);
}
