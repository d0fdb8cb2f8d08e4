// Character to glyph lookup from a font's cmap: the Unicode subtables of formats 4 and 12.
import { ByteReader } from './binary';

export type GlyphOf = (codePoint: number) => number | undefined;

function format4(r: ByteReader, at: number): GlyphOf {
  const segments = r.u16(at + 6) / 2;
  const ends = at + 14;
  const starts = ends + 2 * segments + 2;
  const deltas = starts + 2 * segments;
  const ranges = deltas + 2 * segments;
  return (cp) => {
    if (cp > 0xffff) return undefined;
    for (let i = 0; i < segments; i++) {
      if (cp > r.u16(ends + 2 * i)) continue;
      const start = r.u16(starts + 2 * i);
      if (cp < start) return undefined;
      const delta = r.u16(deltas + 2 * i);
      const rangeOffset = r.u16(ranges + 2 * i);
      if (rangeOffset === 0) return (cp + delta) & 0xffff || undefined;
      const glyph = r.u16(ranges + 2 * i + rangeOffset + 2 * (cp - start));
      return glyph === 0 ? undefined : (glyph + delta) & 0xffff || undefined;
    }
    return undefined;
  };
}

function format12(r: ByteReader, at: number): GlyphOf {
  const groups = r.u32(at + 12);
  return (cp) => {
    for (let i = 0; i < groups; i++) {
      const g = at + 16 + 12 * i;
      const start = r.u32(g);
      if (cp >= start && cp <= r.u32(g + 4)) return r.u32(g + 8) + (cp - start) || undefined;
    }
    return undefined;
  };
}

/** The glyph lookup of the best Unicode subtable (full repertoire first), or null when there is none. */
export function readCmap(cmap: Uint8Array): GlyphOf | null {
  const r = new ByteReader(cmap);
  const count = r.u16(2);
  let best: { rank: number; at: number; format: number } | null = null;
  for (let i = 0; i < count; i++) {
    const platform = r.u16(4 + 8 * i);
    const encoding = r.u16(6 + 8 * i);
    const at = r.u32(8 + 8 * i);
    const format = r.u16(at);
    const unicode = platform === 0 || (platform === 3 && (encoding === 1 || encoding === 10));
    if (!unicode || (format !== 4 && format !== 12)) continue;
    const rank = format === 12 ? 2 : 1;
    if (!best || rank > best.rank) best = { rank, at, format };
  }
  if (!best) return null;
  return best.format === 12 ? format12(r, best.at) : format4(r, best.at);
}
