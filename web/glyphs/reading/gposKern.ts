// Pair kerning read straight from a font file's GPOS table: the lookups of every "kern" feature
// (each lookup once, however many scripts and languages list it), pair adjustment subtables
// (type 2) and extension subtables (type 9) wrapping them, formats 1 and 2. Every read goes through
// a DataView, which throws past the end of the file; anything malformed throws and the caller
// falls back to the legacy kerning.
//
// Only the studio's few letters are asked about, so each subtable is walked once per left glyph
// (its coverage, its class, its pair set) and once per right glyph (its class), never once per pair
// and lookup.

type Coverage = (glyph: number) => number;
type ClassOf = (glyph: number) => number;

const tagAt = (view: DataView, at: number) =>
  String.fromCharCode(view.getUint8(at), view.getUint8(at + 1), view.getUint8(at + 2), view.getUint8(at + 3));

/**
 * The offset of the range record (start, end, value; sorted by start) holding `glyph` among the
 * `count` records at `at`, or -1.
 */
function rangeOf(view: DataView, at: number, count: number, glyph: number): number {
  let lo = 0;
  let hi = count - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const rec = at + mid * 6;
    if (glyph < view.getUint16(rec)) hi = mid - 1;
    else if (glyph > view.getUint16(rec + 2)) lo = mid + 1;
    else return rec;
  }
  return -1;
}

function coverageAt(view: DataView, at: number): Coverage {
  const format = view.getUint16(at);
  const count = view.getUint16(at + 2);
  if (format === 1) {
    return (glyph) => {
      let lo = 0;
      let hi = count - 1;
      while (lo <= hi) {
        const mid = (lo + hi) >> 1;
        const g = view.getUint16(at + 4 + mid * 2);
        if (g === glyph) return mid;
        if (g < glyph) lo = mid + 1;
        else hi = mid - 1;
      }
      return -1;
    };
  }
  if (format === 2) {
    return (glyph) => {
      const rec = rangeOf(view, at + 4, count, glyph);
      return rec < 0 ? -1 : view.getUint16(rec + 4) + glyph - view.getUint16(rec);
    };
  }
  throw new Error(`coverage format ${format}`);
}

function classDefAt(view: DataView, at: number): ClassOf {
  const format = view.getUint16(at);
  if (format === 1) {
    const first = view.getUint16(at + 2);
    const count = view.getUint16(at + 4);
    return (glyph) => (glyph >= first && glyph < first + count ? view.getUint16(at + 6 + (glyph - first) * 2) : 0);
  }
  if (format === 2) {
    const count = view.getUint16(at + 2);
    return (glyph) => {
      const rec = rangeOf(view, at + 4, count, glyph);
      return rec < 0 ? 0 : view.getUint16(rec + 4);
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
function xAdvance(view: DataView, at: number, format: number): number {
  if (!(format & 0x4)) return 0;
  return view.getInt16(at + 2 * bitCount(format & 0x3));
}

/**
 * Kerning of one lookup so far, for `ids.length` glyphs: `sums[i * n + j]` for the pair (i, j), and
 * `taken` marking the pairs an earlier subtable of the lookup already covered.
 */
interface LookupPairs {
  ids: readonly number[];
  sums: Float64Array;
  taken: Uint8Array;
  /** Rows whose every pair is taken, so later subtables skip them whole. */
  rowTaken: Uint8Array;
}

/** Adds a pair adjustment subtable's values for the pairs it covers that no earlier one took. */
function addPairSubtable(view: DataView, at: number, pairs: LookupPairs): void {
  const { ids, sums, taken, rowTaken } = pairs;
  const n = ids.length;
  const format = view.getUint16(at);
  const coverage = coverageAt(view, at + view.getUint16(at + 2));
  const format1 = view.getUint16(at + 4);
  const format2 = view.getUint16(at + 6);
  const size1 = 2 * bitCount(format1);
  const size2 = 2 * bitCount(format2);
  if (format === 1) {
    const setCount = view.getUint16(at + 8);
    const record = 2 + size1 + size2;
    for (let i = 0; i < n; i++) {
      if (rowTaken[i]) continue;
      const index = coverage(ids[i]);
      if (index < 0 || index >= setCount) continue;
      const set = at + view.getUint16(at + 10 + index * 2);
      const count = view.getUint16(set);
      for (let j = 0; j < n; j++) {
        const cell = i * n + j;
        if (taken[cell]) continue;
        const right = ids[j];
        let lo = 0;
        let hi = count - 1;
        while (lo <= hi) {
          const mid = (lo + hi) >> 1;
          const rec = set + 2 + mid * record;
          const second = view.getUint16(rec);
          if (second === right) {
            sums[cell] += xAdvance(view, rec + 2, format1);
            taken[cell] = 1;
            break;
          }
          if (second < right) lo = mid + 1;
          else hi = mid - 1;
        }
      }
    }
    return;
  }
  if (format === 2) {
    const class1 = classDefAt(view, at + view.getUint16(at + 8));
    const class2 = classDefAt(view, at + view.getUint16(at + 10));
    const count1 = view.getUint16(at + 12);
    const count2 = view.getUint16(at + 14);
    // Right classes are read the first time a covered left glyph needs them.
    const rightClass = new Int32Array(n).fill(-1);
    for (let i = 0; i < n; i++) {
      if (rowTaken[i] || coverage(ids[i]) < 0) continue;
      rowTaken[i] = 1;
      const c1 = class1(ids[i]);
      for (let j = 0; j < n; j++) {
        const cell = i * n + j;
        if (taken[cell]) continue;
        if (rightClass[j] < 0) rightClass[j] = class2(ids[j]);
        const c2 = rightClass[j];
        taken[cell] = 1;
        // A class past the matrix is covered with no adjustment.
        if (c1 < count1 && c2 < count2) sums[cell] += xAdvance(view, at + 16 + (c1 * count2 + c2) * (size1 + size2), format1);
      }
    }
    return;
  }
  throw new Error(`pair adjustment format ${format}`);
}

function findTable(view: DataView, tag: string): number | null {
  const tables = view.getUint16(4);
  for (let i = 0; i < tables; i++) {
    const rec = 12 + i * 16;
    if (tagAt(view, rec) === tag) return view.getUint32(rec + 8);
  }
  return null;
}

/** The kern lookups of a font's GPOS table, each the offsets of its pair subtables; [] without GPOS. */
function kernLookups(view: DataView): number[][] {
  const gpos = findTable(view, 'GPOS');
  if (gpos === null) return [];
  const features = gpos + view.getUint16(gpos + 6);
  const lookups = gpos + view.getUint16(gpos + 8);
  const indices = new Set<number>();
  const featureCount = view.getUint16(features);
  for (let i = 0; i < featureCount; i++) {
    const rec = features + 2 + i * 6;
    if (tagAt(view, rec) !== 'kern') continue;
    const feature = features + view.getUint16(rec + 4);
    const count = view.getUint16(feature + 2);
    for (let j = 0; j < count; j++) indices.add(view.getUint16(feature + 4 + j * 2));
  }
  const lookupCount = view.getUint16(lookups);
  return [...indices]
    .sort((a, b) => a - b)
    .map((index) => {
      if (index >= lookupCount) throw new Error('kern lookup index out of range');
      const lookup = lookups + view.getUint16(lookups + 2 + index * 2);
      const type = view.getUint16(lookup);
      const subCount = view.getUint16(lookup + 4);
      const subtables: number[] = [];
      for (let s = 0; s < subCount; s++) {
        let at = lookup + view.getUint16(lookup + 6 + s * 2);
        if (type === 9) {
          if (view.getUint16(at + 2) !== 2) continue;
          at += view.getUint32(at + 4);
        } else if (type !== 2) continue;
        subtables.push(at);
      }
      return subtables;
    });
}

/**
 * Kerning between every ordered pair of the given glyphs, keyed by the two letters, in font units
 * times `scale`: the sum over the kern lookups of the first subtable in each that covers the pair.
 * Only non-zero values are returned; null when the font has no readable GPOS kerning.
 */
export function gposKerning(bytes: ArrayBuffer | Uint8Array, glyphs: ReadonlyMap<string, number>, scale = 1): Record<string, number> | null {
  try {
    const u8 = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    const view = new DataView(u8.buffer, u8.byteOffset, u8.byteLength);
    const lookups = kernLookups(view);
    if (!lookups.length) return null;
    const letters = [...glyphs.keys()];
    const ids = [...glyphs.values()];
    const n = ids.length;
    const sums = new Float64Array(n * n);
    const taken = new Uint8Array(n * n);
    const rowTaken = new Uint8Array(n);
    for (const subtables of lookups) {
      taken.fill(0);
      rowTaken.fill(0);
      for (const at of subtables) addPairSubtable(view, at, { ids, sums, taken, rowTaken });
    }
    const pairs: Record<string, number> = {};
    for (let i = 0; i < n; i++)
      for (let j = 0; j < n; j++) if (sums[i * n + j] !== 0) pairs[letters[i] + letters[j]] = sums[i * n + j] * scale;
    return pairs;
  } catch {
    return null;
  }
}
