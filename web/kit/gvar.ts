// Glyph variations ("gvar"): shared tuples, per-glyph tuple variation headers, packed point
// numbers and packed deltas. Every count and offset is checked against the table before use.
import { ByteReader, FontFormatError } from './binary';

export interface GvarTable {
  axisCount: number;
  sharedTuples: number[][];
  /** Byte range of each glyph's variation data inside the table (empty when start === end). */
  glyphRanges: (glyphIndex: number) => [number, number];
  glyphCount: number;
  reader: ByteReader;
}

export interface TupleVariation {
  peak: number[];
  start: number[] | null;
  end: number[] | null;
  /** Point indices the deltas apply to, or null for every point. */
  points: number[] | null;
  dx: number[];
  dy: number[];
}

const SHARED_POINT_NUMBERS = 0x8000;
const TUPLE_COUNT_MASK = 0x0fff;
const EMBEDDED_PEAK_TUPLE = 0x8000;
const INTERMEDIATE_REGION = 0x4000;
const PRIVATE_POINT_NUMBERS = 0x2000;
const TUPLE_INDEX_MASK = 0x0fff;

const POINTS_ARE_WORDS = 0x80;
const POINT_RUN_COUNT_MASK = 0x7f;
const DELTAS_ARE_ZERO = 0x80;
const DELTAS_ARE_WORDS = 0x40;
const DELTA_RUN_COUNT_MASK = 0x3f;

export function readGvar(data: Uint8Array, fvarAxisCount: number): GvarTable {
  const r = new ByteReader(data);
  const axisCount = r.u16(4);
  if (axisCount !== fvarAxisCount) throw new FontFormatError('gvar: axis count differs from fvar');
  const sharedTupleCount = r.u16(6);
  const sharedTuplesOffset = r.u32(8);
  const glyphCount = r.u16(12);
  const longOffsets = (r.u16(14) & 1) !== 0;
  const dataStart = r.u32(16);
  r.need(sharedTuplesOffset, sharedTupleCount * axisCount * 2, 'gvar shared tuples');
  const sharedTuples: number[][] = [];
  for (let i = 0; i < sharedTupleCount; i++) {
    const t: number[] = [];
    for (let a = 0; a < axisCount; a++) t.push(r.f2dot14(sharedTuplesOffset + (i * axisCount + a) * 2));
    sharedTuples.push(t);
  }
  r.need(20, (glyphCount + 1) * (longOffsets ? 4 : 2), 'gvar offsets');
  const offsetAt = (i: number) => (longOffsets ? r.u32(20 + i * 4) : r.u16(20 + i * 2) * 2);
  const glyphRanges = (i: number): [number, number] => {
    if (i >= glyphCount) return [0, 0];
    const start = dataStart + offsetAt(i);
    const end = dataStart + offsetAt(i + 1);
    if (end < start || end > data.length) throw new FontFormatError(`gvar: glyph ${i} data out of range`);
    return [start, end];
  };
  return { axisCount, sharedTuples, glyphRanges, glyphCount, reader: r };
}

/** Reads packed point numbers at `at`; returns null for "all points" and the offset after them. */
export function readPackedPoints(r: ByteReader, at: number, limit: number): [number[] | null, number] {
  const first = r.u8(at++);
  if (first === 0) return [null, at];
  let count = first;
  if (first & POINTS_ARE_WORDS) count = ((first & POINT_RUN_COUNT_MASK) << 8) | r.u8(at++);
  const points: number[] = [];
  let last = 0;
  while (points.length < count) {
    if (at >= limit) throw new FontFormatError('gvar: point numbers run past their data');
    const control = r.u8(at++);
    const run = (control & POINT_RUN_COUNT_MASK) + 1;
    const words = (control & POINTS_ARE_WORDS) !== 0;
    for (let k = 0; k < run && points.length < count; k++) {
      last += words ? r.u16(at) : r.u8(at);
      at += words ? 2 : 1;
      points.push(last);
    }
  }
  return [points, at];
}

/** Reads `count` packed deltas at `at`; returns them and the offset after them. */
export function readPackedDeltas(r: ByteReader, at: number, count: number, limit: number): [number[], number] {
  const deltas: number[] = [];
  while (deltas.length < count) {
    if (at >= limit) throw new FontFormatError('gvar: deltas run past their data');
    const control = r.u8(at++);
    const run = (control & DELTA_RUN_COUNT_MASK) + 1;
    for (let k = 0; k < run && deltas.length < count; k++) {
      if (control & DELTAS_ARE_ZERO) deltas.push(0);
      else if (control & DELTAS_ARE_WORDS) {
        deltas.push(r.i16(at));
        at += 2;
      } else deltas.push(r.i8(at++));
    }
  }
  if (at > limit) throw new FontFormatError('gvar: deltas run past their data');
  return [deltas, at];
}

/** The tuple variations of one glyph with `pointCount` points (outline or components, plus phantoms). */
export function readGlyphVariations(g: GvarTable, glyphIndex: number, pointCount: number): TupleVariation[] {
  const [start, end] = g.glyphRanges(glyphIndex);
  if (end - start < 4) return [];
  const r = g.reader;
  const countWord = r.u16(start);
  const tupleCount = countWord & TUPLE_COUNT_MASK;
  let dataAt = start + r.u16(start + 2);
  if (dataAt > end) throw new FontFormatError(`gvar: glyph ${glyphIndex} data offset out of range`);
  let sharedPoints: number[] | null = null;
  if (countWord & SHARED_POINT_NUMBERS) [sharedPoints, dataAt] = readPackedPoints(r, dataAt, end);

  const out: TupleVariation[] = [];
  let headerAt = start + 4;
  const axes = g.axisCount;
  for (let t = 0; t < tupleCount; t++) {
    const dataSize = r.u16(headerAt);
    const tupleIndex = r.u16(headerAt + 2);
    headerAt += 4;
    let peak: number[];
    if (tupleIndex & EMBEDDED_PEAK_TUPLE) {
      peak = readTuple(r, headerAt, axes);
      headerAt += axes * 2;
    } else {
      const shared = g.sharedTuples[tupleIndex & TUPLE_INDEX_MASK];
      if (!shared) throw new FontFormatError(`gvar: glyph ${glyphIndex} names a missing shared tuple`);
      peak = shared;
    }
    let startTuple: number[] | null = null;
    let endTuple: number[] | null = null;
    if (tupleIndex & INTERMEDIATE_REGION) {
      startTuple = readTuple(r, headerAt, axes);
      endTuple = readTuple(r, headerAt + axes * 2, axes);
      headerAt += axes * 4;
    }
    if (headerAt > end) throw new FontFormatError(`gvar: glyph ${glyphIndex} tuple headers out of range`);
    const tupleEnd = dataAt + dataSize;
    if (tupleEnd > end) throw new FontFormatError(`gvar: glyph ${glyphIndex} tuple data out of range`);
    let at = dataAt;
    let points = sharedPoints;
    if (tupleIndex & PRIVATE_POINT_NUMBERS) [points, at] = readPackedPoints(r, at, tupleEnd);
    const n = points ? points.length : pointCount;
    const [dx, afterX] = readPackedDeltas(r, at, n, tupleEnd);
    const [dy] = readPackedDeltas(r, afterX, n, tupleEnd);
    out.push({ peak, start: startTuple, end: endTuple, points, dx, dy });
    dataAt = tupleEnd;
  }
  return out;
}

function readTuple(r: ByteReader, at: number, axes: number): number[] {
  const t: number[] = [];
  for (let a = 0; a < axes; a++) t.push(r.f2dot14(at + a * 2));
  return t;
}

/** How much of a tuple applies at the normalised location `coords`. */
export function tupleScalar(v: TupleVariation, coords: number[]): number {
  let scalar = 1;
  for (let a = 0; a < v.peak.length; a++) {
    const peak = v.peak[a];
    if (peak === 0) continue;
    const c = coords[a] ?? 0;
    if (c === peak) continue;
    const start = v.start ? v.start[a] : Math.min(0, peak);
    const end = v.end ? v.end[a] : Math.max(0, peak);
    if (start > peak || peak > end || (start < 0 && end > 0)) continue;
    if (c <= start || c >= end) return 0;
    scalar *= c < peak ? (c - start) / (peak - start) : (end - c) / (end - peak);
  }
  return scalar;
}
