// A match by name that needs no model: words of the brief found in the names of library faces.
import type { UiFont } from '../library/uiFont';

const SIGNALS: Record<string, [string, number][]> = {
  serif: [['serif', 5]],
  sans: [['sans', 5]],
  display: [['display', 4]],
  mono: [['mono', 5]],
  bold: [['bold', 4], ['black', 3], ['heavy', 3]],
  thin: [['thin', 4], ['light', 3], ['hairline', 4]],
  italic: [['italic', 4], ['oblique', 3]],
  condensed: [['condensed', 4], ['narrow', 3]],
  wide: [['extended', 4], ['wide', 3]],
  elegant: [['didot', 5], ['bodoni', 5], ['caslon', 4]],
  modern: [['helvetica', 4], ['inter', 5], ['grotesk', 4]],
  retro: [['futura', 4], ['avenir', 3]],
  handwritten: [['hand', 5], ['script', 5], ['brush', 4]],
  jazz: [['didot', 3], ['script', 4], ['serif', 2]],
  poster: [['display', 5], ['black', 4], ['condensed', 3]],
  fashion: [['didot', 5], ['bodoni', 5], ['serif', 3]],
  tech: [['mono', 4], ['grotesk', 4], ['inter', 4]],
  warm: [['serif', 3], ['caslon', 4]],
  cold: [['helvetica', 4], ['grotesk', 4]],
};

export interface NameMatchPick {
  font: UiFont;
  score: number;
  reason: string;
}

export function signalWords(brief: string): Map<string, number> {
  const lower = brief.toLowerCase();
  const weights = new Map<string, number>();
  const add = (word: string, weight: number) => weights.set(word, (weights.get(word) ?? 0) + weight);
  for (const [key, words] of Object.entries(SIGNALS)) if (lower.includes(key)) words.forEach(([w, n]) => add(w, n));
  const rest = lower.replace(/[^a-z\s-]/g, ' ').split(/\s+/);
  for (const word of new Set(rest)) if (word.length >= 4 && !weights.has(word)) add(word, 2);
  return weights;
}

export function nameMatch(brief: string, library: readonly UiFont[]): NameMatchPick[] {
  const words = signalWords(brief);
  const scored = library.map((font) => {
    const name = `${font.family} ${font.style} ${font.fullName}`.toLowerCase();
    const hits = [...words].filter(([w]) => name.includes(w));
    return { font, score: hits.reduce((sum, [, n]) => sum + n, 0), reason: `Matched: ${hits.map(([w]) => w).join(', ')}` };
  });
  return scored
    .filter((s) => s.score > 0)
    .sort((a, b) => b.score - a.score)
    .slice(0, 3);
}
