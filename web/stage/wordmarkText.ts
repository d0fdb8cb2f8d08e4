// The wordmark's text: counted and cut in characters (never half a surrogate pair), and split
// into runs so each nudged pair can carry its own spacing.

export const WORDMARK_MAX = 60;
export const WORDMARK_DEFAULT = 'design a typeface';

export function charCount(text: string): number {
  return Array.from(text).length;
}

/** The text cut to `max` characters, and whether it had to be cut. */
export function capText(text: string, max = WORDMARK_MAX): { text: string; trimmed: boolean } {
  const chars = Array.from(text);
  if (chars.length <= max) return { text, trimmed: false };
  return { text: chars.slice(0, max).join(''), trimmed: true };
}

export interface Run {
  text: string;
  /** Extra spacing after the run's last character, in em; null for plain runs. */
  nudge: number | null;
}

/** Splits the text so that every left character of a nudged pair sits alone in its own run. */
export function nudgedRuns(text: string, nudges: Record<string, number>): Run[] {
  const chars = Array.from(text);
  const runs: Run[] = [];
  let plain = '';
  for (let i = 0; i < chars.length; i++) {
    const nudge = i + 1 < chars.length ? nudges[chars[i] + chars[i + 1]] : undefined;
    if (nudge === undefined) {
      plain += chars[i];
      continue;
    }
    if (plain) runs.push({ text: plain, nudge: null });
    plain = '';
    runs.push({ text: chars[i], nudge });
  }
  if (plain) runs.push({ text: plain, nudge: null });
  return runs;
}

/** Letter spacing of a nudged character: base tracking plus the nudge, four decimals, in em. */
export function nudgedSpacing(baseTracking: number, nudge: number): string {
  return `${(baseTracking + nudge).toFixed(4)}em`;
}
