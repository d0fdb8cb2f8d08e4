// Pair kerning read straight from a font file's GPOS table: the lookups of every "kern" feature
// (each lookup once, however many scripts and languages list it), pair adjustment subtables
// (type 2) and extension subtables (type 9) wrapping them, formats 1 and 2. Every read is bounds
// checked; anything malformed throws and the caller falls back to the legacy kerning.

class Reader {
  constructor(private readonly view: DataView) {}
  private check(offset: number, size: number) {
    if (!Number.isInteger(offset) || offset < 0 || offset + size > this.view.byteLength) throw new Error('GPOS read out of bounds');
  }
  u16(offset: number): number {
    this.check(offset, 2);
    return this.view.getUint16(offset);
  }
  i16(offset: number): number {
    this.check(offset, 2);
    return this.view.getInt16(offset);
  }
  u32(offset: number): number {
    this.check(offset, 4);
    return this.view.getUint32(offset);
  }
  tag(offset: number): string {
    this.check(offset, 4);
    return String.fromCharCode(...[0, 1, 2, 3].map((i) => this.view.getUint8(offset + i)));
  }
}

type Coverage = (glyph: number) => number;
type ClassOf = (glyph: number) => number;

function coverageAt(r: Reader, at: number): Coverage {
  const format = r.u16(at);
  const count = r.u16(at + 2);
  if (format === 1) {
    return (glyph) => {
      let lo = 0;
      let hi = count - 1;
      while (lo <= hi) {
        const mid = (lo + hi) >> 1;
        const g = r.u16(at + 4 + mid * 2);
        if (g === glyph) return mid;
        if (g < glyph) lo = mid + 1;
        else hi = mid - 1;
      }
      return -1;
    };
  }
  if (format === 2) {
    return (glyph) => {
      for (let i = 0; i < count; i++) {
        const rec = at + 4 + i * 6;
        const start = r.u16(rec);
        if (glyph >= start && glyph <= r.u16(rec + 2)) return r.u16(rec + 4) + glyph - start;
      }
      return -1;
    };
  }
  throw new Error(`coverage format ${format}`);
}

function classDefAt(r: Reader, at: number): ClassOf {
  const format = r.u16(at);
  if (format === 1) {
    const first = r.u16(at + 2);
    const count = r.u16(at + 4);
    return (glyph) => (glyph >= first && glyph < first + count ? r.u16(at + 6 + (glyph - first) * 2) : 0);
  }
  if (format === 2) {
    const count = r.u16(at + 2);
    return (glyph) => {
      for (let i = 0; i < count; i++) {
        const rec = at + 4 + i * 6;
        if (glyph >= r.u16(rec) && glyph <= r.u16(rec + 2)) return r.u16(rec + 4);
      }
      return 0;
    };
  }
  throw new Error(`class definition format ${format}`);
}

const bitCount = (v: number) => {
  let c = 0;
  for (let b = v; b; b >>= 1) c += b & 1;
  return c;
};

/** XAdvance from a value record with the given format, or 0 when it has none. */
function xAdvance(r: Reader, at: number, format: number): number {
  if (!(format & 0x4)) return 0;
  return r.i16(at + 2 * bitCount(format & 0x3));
}

/** Returns the pair's first XAdvance, or null when the subtable does not cover the pair. */
type PairSubtable = (left: number, right: number) => number | null;

function pairSubtable(r: Reader, at: number): PairSubtable {
  const format = r.u16(at);
  const coverage = coverageAt(r, at + r.u16(at + 2));
  const format1 = r.u16(at + 4);
  const format2 = r.u16(at + 6);
  const size1 = 2 * bitCount(format1);
  const size2 = 2 * bitCount(format2);
  if (format === 1) {
    const setCount = r.u16(at + 8);
    return (left, right) => {
      const index = coverage(left);
      if (index < 0 || index >= setCount) return null;
      const set = at + r.u16(at + 10 + index * 2);
      const count = r.u16(set);
      const record = 2 + size1 + size2;
      let lo = 0;
      let hi = count - 1;
      while (lo <= hi) {
        const mid = (lo + hi) >> 1;
        const rec = set + 2 + mid * record;
        const second = r.u16(rec);
        if (second === right) return xAdvance(r, rec + 2, format1);
        if (second < right) lo = mid + 1;
        else hi = mid - 1;
      }
      return null;
    };
  }
  if (format === 2) {
    const class1 = classDefAt(r, at + r.u16(at + 8));
    const class2 = classDefAt(r, at + r.u16(at + 10));
    const count1 = r.u16(at + 12);
    const count2 = r.u16(at + 14);
    return (left, right) => {
      if (coverage(left) < 0) return null;
      const c1 = class1(left);
      const c2 = class2(right);
      if (c1 >= count1 || c2 >= count2) return 0;
      return xAdvance(r, at + 16 + (c1 * count2 + c2) * (size1 + size2), format1);
    };
  }
  throw new Error(`pair adjustment format ${format}`);
}

function findTable(r: Reader, tag: string): number | null {
  const tables = r.u16(4);
  for (let i = 0; i < tables; i++) {
    const rec = 12 + i * 16;
    if (r.tag(rec) === tag) return r.u32(rec + 8);
  }
  return null;
}

/** The kern lookups of a font's GPOS table, each a list of pair subtables; [] without GPOS. */
function kernLookups(r: Reader): PairSubtable[][] {
  const gpos = findTable(r, 'GPOS');
  if (gpos === null) return [];
  const features = gpos + r.u16(gpos + 6);
  const lookups = gpos + r.u16(gpos + 8);
  const indices = new Set<number>();
  const featureCount = r.u16(features);
  for (let i = 0; i < featureCount; i++) {
    const rec = features + 2 + i * 6;
    if (r.tag(rec) !== 'kern') continue;
    const feature = features + r.u16(rec + 4);
    const count = r.u16(feature + 2);
    for (let j = 0; j < count; j++) indices.add(r.u16(feature + 4 + j * 2));
  }
  const lookupCount = r.u16(lookups);
  return [...indices]
    .sort((a, b) => a - b)
    .map((index) => {
      if (index >= lookupCount) throw new Error('kern lookup index out of range');
      const lookup = lookups + r.u16(lookups + 2 + index * 2);
      const type = r.u16(lookup);
      const subCount = r.u16(lookup + 4);
      const subtables: PairSubtable[] = [];
      for (let s = 0; s < subCount; s++) {
        let at = lookup + r.u16(lookup + 6 + s * 2);
        if (type === 9) {
          if (r.u16(at + 2) !== 2) continue;
          at += r.u32(at + 4);
        } else if (type !== 2) continue;
        subtables.push(pairSubtable(r, at));
      }
      return subtables;
    });
}

/**
 * Kerning between every ordered pair of the given glyphs, in font units: the sum over the kern
 * lookups of the first subtable in each that covers the pair. Only non-zero values are returned;
 * null when the font has no readable GPOS kerning.
 */
export function gposKerning(bytes: ArrayBuffer | Uint8Array, glyphs: ReadonlyMap<string, number>): Map<string, number> | null {
  try {
    const u8 = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    const r = new Reader(new DataView(u8.buffer, u8.byteOffset, u8.byteLength));
    const lookups = kernLookups(r);
    if (!lookups.length) return null;
    const pairs = new Map<string, number>();
    for (const [leftLetter, left] of glyphs)
      for (const [rightLetter, right] of glyphs) {
        let sum = 0;
        for (const subtables of lookups)
          for (const sub of subtables) {
            const v = sub(left, right);
            if (v !== null) {
              sum += v;
              break;
            }
          }
        if (sum !== 0) pairs.set(leftLetter + rightLetter, sum);
      }
    return pairs;
  } catch {
    return null;
  }
}
