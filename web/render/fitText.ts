// Fits a text into a box: the largest size at which its word-wrapped lines fit the width, the
// height and the line limit; else the smallest size, cut with "…".

export interface FitStyle {
  min: number;
  max: number;
  leading: number;
  maxLines: number;
}

export type Measure = (text: string, size: number) => number;

export interface Fitted {
  size: number;
  lines: string[];
}

/** Word-wraps at the width; existing line breaks are kept. A word wider than the width stands alone. */
export function wrapWords(text: string, width: number, size: number, measure: Measure): string[] {
  const out: string[] = [];
  for (const paragraph of text.split(/\||\n/)) {
    let line = '';
    for (const word of paragraph.trim().split(/\s+/).filter(Boolean)) {
      const next = line ? `${line} ${word}` : word;
      if (line && measure(next, size) > width) {
        out.push(line);
        line = word;
      } else line = next;
    }
    out.push(line);
  }
  return out;
}

export function fitText(text: string, width: number, height: number, style: FitStyle, measure: Measure): Fitted {
  const wrapWidth = width * 0.995;
  for (let size = style.max; size >= style.min; size -= size > 40 ? 2 : 1) {
    const lines = wrapWords(text, wrapWidth, size, measure);
    const fits =
      lines.length <= style.maxLines &&
      lines.length * size * style.leading <= height &&
      lines.every((l) => measure(l, size) <= width);
    if (fits) return { size, lines };
  }
  const size = style.min;
  const all = wrapWords(text, wrapWidth, size, measure);
  const byHeight = Math.max(1, Math.floor(height / (size * style.leading)));
  const keep = Math.max(1, Math.min(style.maxLines, byHeight));
  if (all.length <= keep && all.every((l) => measure(l, size) <= width)) return { size, lines: all };
  const lines = all.slice(0, keep);
  let last = `${lines[keep - 1]}…`;
  while (measure(last, size) > width && last.length > 1) last = `${Array.from(last.slice(0, -1)).slice(0, -1).join('').trimEnd()}…`;
  lines[keep - 1] = last;
  return { size, lines };
}
