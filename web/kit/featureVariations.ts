// Feature variations in "GSUB" and "GPOS" switch a feature's lookups by location (a heavier
// dollar sign past some weight, say). A static instance keeps the switch that holds at its
// location and loses the link to the variation records, which need "fvar" to mean anything.
import { ByteReader, ByteWriter, plainBytes, setU16, setU32 } from './binary';

const CONDITION_FORMAT_AXIS_RANGE = 1;

/** Whether every condition of the set holds at the normalised coordinates. */
function conditionSetHolds(r: ByteReader, at: number, coords: number[]): boolean {
  const count = r.u16(at);
  for (let i = 0; i < count; i++) {
    const cond = at + r.u32(at + 2 + 4 * i);
    if (r.u16(cond) !== CONDITION_FORMAT_AXIS_RANGE) return false;
    const v = coords[r.u16(cond + 2)] ?? 0;
    if (v < r.f2dot14(cond + 4) || v > r.f2dot14(cond + 6)) return false;
  }
  return true;
}

/** Feature index → alternate feature table offset, from the first record that holds here. */
function substitutionsAt(r: ByteReader, variations: number, coords: number[]): Map<number, number> {
  const recordCount = r.u32(variations + 4);
  for (let i = 0; i < recordCount; i++) {
    const rec = variations + 8 + 8 * i;
    const conditionSet = r.u32(rec);
    if (conditionSet !== 0 && !conditionSetHolds(r, variations + conditionSet, coords)) continue;
    const found = new Map<number, number>();
    const substitutions = r.u32(rec + 4);
    if (substitutions === 0) return found;
    const subs = variations + substitutions;
    const count = r.u16(subs + 4);
    for (let k = 0; k < count; k++) found.set(r.u16(subs + 6 + 6 * k), subs + r.u32(subs + 8 + 6 * k));
    return found;
  }
  return new Map();
}

/**
 * Copies the alternate feature tables that hold at this location to the end of the layout table
 * and points their feature records at the copies. Throws when the table cannot take them.
 */
function withAlternates(r: ByteReader, base: Uint8Array, alternates: Map<number, number>): Uint8Array {
  const featureList = r.u16(6);
  const featureCount = r.u16(featureList);
  const w = new ByteWriter();
  w.bytes(base);
  w.align(2);
  const pointers: [number, number][] = [];
  for (const [featureIndex, alternate] of alternates) {
    if (featureIndex >= featureCount) throw new RangeError('feature index out of range');
    if (r.u16(alternate) !== 0) throw new RangeError('alternate feature with parameters');
    const lookupCount = r.u16(alternate + 2);
    const offset = w.length - featureList;
    if (offset > 0xffff) throw new RangeError('alternate feature beyond a 16-bit offset');
    pointers.push([featureList + 2 + 6 * featureIndex + 4, offset]);
    w.bytes(r.slice(alternate, 4 + 2 * lookupCount, 'alternate feature'));
  }
  const out = w.result();
  for (const [at, offset] of pointers) setU16(out, at, offset);
  return out;
}

export function pinFeatureVariations(layout: Uint8Array, coords: number[]): Uint8Array {
  const r = new ByteReader(layout);
  if (layout.length < 14 || r.u16(0) !== 1 || r.u16(2) < 1) return layout;
  const variations = r.u32(10);
  const withoutLink = plainBytes(layout).slice();
  setU32(withoutLink, 10, 0);
  if (variations === 0) return withoutLink;
  try {
    const alternates = substitutionsAt(r, variations, coords);
    return alternates.size === 0 ? withoutLink : withAlternates(r, withoutLink, alternates);
  } catch {
    // A damaged or oversized variation record leaves the default features: still a working font.
    return withoutLink;
  }
}
