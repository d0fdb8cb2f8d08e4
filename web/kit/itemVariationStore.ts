// Item variation stores: the deltas that "GDEF" keeps for positioning values, looked up by an
// (outer, inner) index pair and scaled by how much each region applies at a location.
import { ByteReader, FontFormatError } from './binary';

interface VariationData {
  regionIndexes: number[];
  itemCount: number;
  rowAt: (item: number) => number;
  wordCount: number;
  longWords: boolean;
}

export class ItemVariationStore {
  private readonly scalars: number[];
  private readonly data: VariationData[] = [];

  constructor(
    private readonly r: ByteReader,
    at: number,
    coords: number[],
  ) {
    if (r.u16(at) !== 1) throw new FontFormatError('item variation store: unknown format');
    this.scalars = this.regionScalars(at + r.u32(at + 2), coords);
    const count = r.u16(at + 6);
    for (let i = 0; i < count; i++) this.data.push(this.readData(at + r.u32(at + 8 + 4 * i)));
  }

  private regionScalars(at: number, coords: number[]): number[] {
    const r = this.r;
    const axisCount = r.u16(at);
    const regionCount = r.u16(at + 2);
    r.need(at + 4, regionCount * axisCount * 6, 'variation regions');
    const scalars: number[] = [];
    for (let g = 0; g < regionCount; g++) {
      let scalar = 1;
      for (let a = 0; a < axisCount && scalar !== 0; a++) {
        const p = at + 4 + (g * axisCount + a) * 6;
        const [start, peak, end] = [r.f2dot14(p), r.f2dot14(p + 2), r.f2dot14(p + 4)];
        if (peak === 0 || start > peak || peak > end || (start < 0 && end > 0)) continue;
        const c = coords[a] ?? 0;
        if (c === peak) continue;
        if (c <= start || c >= end) scalar = 0;
        else scalar *= c < peak ? (c - start) / (peak - start) : (end - c) / (end - peak);
      }
      scalars.push(scalar);
    }
    return scalars;
  }

  private readData(at: number): VariationData {
    const r = this.r;
    const itemCount = r.u16(at);
    const wordDeltaCount = r.u16(at + 2);
    const regionIndexCount = r.u16(at + 4);
    const regionIndexes: number[] = [];
    for (let i = 0; i < regionIndexCount; i++) regionIndexes.push(r.u16(at + 6 + 2 * i));
    const longWords = (wordDeltaCount & 0x8000) !== 0;
    const wordCount = wordDeltaCount & 0x7fff;
    if (wordCount > regionIndexCount) throw new FontFormatError('item variation data: more words than regions');
    const rowSize = longWords
      ? 4 * wordCount + 2 * (regionIndexCount - wordCount)
      : 2 * wordCount + (regionIndexCount - wordCount);
    const rows = at + 6 + 2 * regionIndexCount;
    r.need(rows, itemCount * rowSize, 'item variation deltas');
    return { regionIndexes, itemCount, rowAt: (item) => rows + item * rowSize, wordCount, longWords };
  }

  /** The summed delta of one item; 0 for indices the store does not have. */
  delta(outer: number, inner: number): number {
    const d = this.data[outer];
    if (!d || inner >= d.itemCount) return 0;
    const r = this.r;
    let at = d.rowAt(inner);
    let sum = 0;
    d.regionIndexes.forEach((region, k) => {
      let v: number;
      if (k < d.wordCount) {
        v = d.longWords ? r.i32(at) : r.i16(at);
        at += d.longWords ? 4 : 2;
      } else {
        v = d.longWords ? r.i16(at) : r.i8(at);
        at += d.longWords ? 2 : 1;
      }
      sum += (this.scalars[region] ?? 0) * v;
    });
    return sum;
  }
}
