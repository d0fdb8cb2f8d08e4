// Pair kerning as a GPOS `kern` feature. The legacy `kern` table stops at 10,900 pairs; this one
// carries every pair. Pairs are split over pair-adjustment subtables small enough for their 16-bit
// offsets, each reached through an extension subtable (32-bit offset), so any count fits.
import { ByteWriter } from './binary';

export interface GlyphPair {
  left: number;
  right: number;
  value: number;
}

export const PAIR_ADJUSTMENT = 2;
export const EXTENSION = 9;
const X_ADVANCE = 0x0004;
/** Bytes one subtable may use before its pair-set offsets would overflow 16 bits. */
const SUBTABLE_BUDGET = 60_000;

/** One format-1 pair-adjustment subtable for the given first glyphs (sorted). */
function pairSubtable(groups: readonly [number, GlyphPair[]][]): Uint8Array {
  const n = groups.length;
  const headerSize = 10 + 2 * n;
  const coverageSize = 4 + 2 * n;
  const w = new ByteWriter();
  w.u16(1);
  w.u16(headerSize); // coverage follows the header
  w.u16(X_ADVANCE);
  w.u16(0);
  w.u16(n);
  let at = headerSize + coverageSize;
  for (const [, pairs] of groups) {
    w.u16(at);
    at += 2 + 4 * pairs.length;
  }
  w.u16(1);
  w.u16(n);
  for (const [first] of groups) w.u16(first);
  for (const [, pairs] of groups) {
    w.u16(pairs.length);
    for (const p of pairs) {
      w.u16(p.right);
      w.i16(p.value);
    }
  }
  return w.result();
}

/** Groups sorted pairs by first glyph and cuts the groups into subtables within the budget. */
export function pairSubtables(pairs: readonly GlyphPair[]): Uint8Array[] {
  const byFirst = new Map<number, GlyphPair[]>();
  for (const p of pairs) {
    const list = byFirst.get(p.left) ?? [];
    list.push(p);
    byFirst.set(p.left, list);
  }
  const out: Uint8Array[] = [];
  let chunk: [number, GlyphPair[]][] = [];
  let size = 10;
  for (const group of [...byFirst.entries()].sort((a, b) => a[0] - b[0])) {
    const groupSize = 6 + 2 + 4 * group[1].length;
    if (chunk.length > 0 && size + groupSize > SUBTABLE_BUDGET) {
      out.push(pairSubtable(chunk));
      chunk = [];
      size = 10;
    }
    chunk.push([group[0], [...group[1]].sort((a, b) => a.right - b.right)]);
    size += groupSize;
  }
  if (chunk.length > 0) out.push(pairSubtable(chunk));
  return out;
}

/** A GPOS table with the `kern` feature for the default script and Latin. */
export function writeGposKerning(pairs: readonly GlyphPair[]): Uint8Array {
  const subs = pairSubtables(pairs);
  const w = new ByteWriter();
  // Header: version 1.0, then the three list offsets.
  const scriptListAt = 10;
  // ScriptList: 2 scripts; each Script: default LangSys offset 4, no languages; LangSys: one feature.
  const scriptListSize = 2 + 2 * 6 + 2 * (4 + 8);
  const featureListAt = scriptListAt + scriptListSize;
  const featureListSize = 2 + 6 + 4 + 2;
  const lookupListAt = featureListAt + featureListSize;
  w.u32(0x00010000);
  w.u16(scriptListAt);
  w.u16(featureListAt);
  w.u16(lookupListAt);

  w.u16(2);
  const scriptRecords = 2 + 2 * 6;
  ['DFLT', 'latn'].forEach((tag, i) => {
    for (const c of tag) w.u8(c.charCodeAt(0));
    w.u16(scriptRecords + i * 12);
  });
  for (let i = 0; i < 2; i++) {
    w.u16(4); // default LangSys right after this Script header
    w.u16(0);
    w.u16(0); // lookupOrder
    w.u16(0xffff); // no required feature
    w.u16(1);
    w.u16(0);
  }

  w.u16(1);
  for (const c of 'kern') w.u8(c.charCodeAt(0));
  w.u16(8);
  w.u16(0); // featureParams
  w.u16(1);
  w.u16(0);

  // LookupList with one lookup of extension subtables.
  const lookupAt = 4;
  w.u16(1);
  w.u16(lookupAt);
  const lookupHeader = 6 + 2 * subs.length;
  w.u16(EXTENSION);
  w.u16(0);
  w.u16(subs.length);
  subs.forEach((_, i) => w.u16(lookupHeader + 8 * i));
  const extensionsAt = lookupListAt + lookupAt + lookupHeader;
  let dataAt = extensionsAt + 8 * subs.length;
  subs.forEach((sub, i) => {
    w.u16(1);
    w.u16(PAIR_ADJUSTMENT);
    w.u32(dataAt - (extensionsAt + 8 * i));
    dataAt += sub.length;
  });
  for (const sub of subs) w.bytes(sub);
  return w.result();
}
