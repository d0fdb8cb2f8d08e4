// Positioning values of a variable font ("GPOS" value records and anchors) carry device tables
// that index the "GDEF" variation store. Pinning a location adds each value's delta in place, so
// kerning and mark positions match the instance rather than the default master.
import { ByteReader, plainBytes, setI16 } from './binary';
import { ItemVariationStore } from './itemVariationStore';

const VARIATION_INDEX_FORMAT = 0x8000;
const EXTENSION = 9;

/** Value record fields in stored order: bit, and for device bits the value bit they adjust. */
const VALUE_FIELDS: [number, number][] = [
  [0x0001, 0], [0x0002, 0], [0x0004, 0], [0x0008, 0],
  [0x0010, 0x0001], [0x0020, 0x0002], [0x0040, 0x0004], [0x0080, 0x0008],
];

function valueRecordSize(format: number): number {
  let n = 0;
  for (let bit = 1; bit <= 0x80; bit <<= 1) if (format & bit) n += 2;
  return n;
}

class PositionPatcher {
  /** Value records and anchors already moved: shared ones must get their delta once. */
  private readonly visited = new Set<number>();
  /** Subtables, pair sets and anchor arrays already walked: a table may point at one many times. */
  private readonly walked = new Set<number>();
  readonly out: Uint8Array;

  constructor(
    private readonly r: ByteReader,
    private readonly store: ItemVariationStore,
  ) {
    this.out = plainBytes(r.bytes).slice();
  }

  private firstVisit(at: number): boolean {
    if (this.visited.has(at)) return false;
    this.visited.add(at);
    return true;
  }

  private firstWalk(at: number): boolean {
    if (this.walked.has(at)) return false;
    this.walked.add(at);
    return true;
  }

  /** Delta of a device table at `at`, or null when it is not a variation index. */
  private deviceDelta(at: number): number | null {
    if (this.r.u16(at + 4) !== VARIATION_INDEX_FORMAT) return null;
    return this.store.delta(this.r.u16(at), this.r.u16(at + 2));
  }

  private addTo(fieldAt: number, delta: number): void {
    if (delta !== 0) setI16(this.out, fieldAt, this.r.i16(fieldAt) + Math.floor(delta + 0.5));
  }

  /** `parent` is the table the record's device offsets count from. */
  valueRecord(at: number, format: number, parent: number): void {
    // An empty record takes no bytes: its offset is the next record's, which must not be marked.
    if ((format & 0xf0) === 0 || !this.firstVisit(at)) return;
    const fieldAt = new Map<number, number>();
    let p = at;
    for (const [bit, adjusts] of VALUE_FIELDS) {
      if (!(format & bit)) continue;
      if (adjusts === 0) fieldAt.set(bit, p);
      else {
        const device = this.r.u16(p);
        const target = fieldAt.get(adjusts);
        if (device !== 0 && target !== undefined) {
          const delta = this.deviceDelta(parent + device);
          if (delta !== null) this.addTo(target, delta);
        }
      }
      p += 2;
    }
  }

  anchor(at: number): void {
    if (!this.firstVisit(at) || this.r.u16(at) !== 3) return;
    for (const [deviceField, valueField] of [[6, 2], [8, 4]]) {
      const device = this.r.u16(at + deviceField);
      if (device === 0) continue;
      const delta = this.deviceDelta(at + device);
      if (delta !== null) this.addTo(at + valueField, delta);
    }
  }

  private anchorMatrix(at: number, rows: number, columns: number): void {
    if (!this.firstWalk(at)) return;
    this.r.need(at + 2, 2 * rows * columns, 'anchor array');
    for (let i = 0; i < rows * columns; i++) {
      const off = this.r.u16(at + 2 + 2 * i);
      if (off) this.anchor(at + off);
    }
  }

  private markArray(at: number): void {
    if (!this.firstWalk(at)) return;
    const count = this.r.u16(at);
    for (let i = 0; i < count; i++) {
      const off = this.r.u16(at + 4 + 4 * i);
      if (off) this.anchor(at + off);
    }
  }

  subtable(type: number, at: number): void {
    const r = this.r;
    if (type === EXTENSION) {
      const inner = r.u16(at + 2);
      if (inner !== EXTENSION) this.subtable(inner, at + r.u32(at + 4));
      return;
    }
    if (!this.firstWalk(at)) return;
    const format = r.u16(at);
    if (type === 1) {
      const vf = r.u16(at + 4);
      if (format === 1) this.valueRecord(at + 6, vf, at);
      else if (format === 2) {
        const size = valueRecordSize(vf);
        for (let i = 0; i < r.u16(at + 6); i++) this.valueRecord(at + 8 + i * size, vf, at);
      }
    } else if (type === 2) {
      const vf1 = r.u16(at + 4);
      const vf2 = r.u16(at + 6);
      const s1 = valueRecordSize(vf1);
      const s2 = valueRecordSize(vf2);
      if (format === 1) {
        for (let i = 0; i < r.u16(at + 8); i++) {
          const set = at + r.u16(at + 10 + 2 * i);
          if (!this.firstWalk(set)) continue;
          r.need(set + 2, r.u16(set) * (2 + s1 + s2), 'pair set');
          for (let k = 0; k < r.u16(set); k++) {
            const rec = set + 2 + k * (2 + s1 + s2);
            // device offsets here count from the pair set, not from the subtable
            this.valueRecord(rec + 2, vf1, set);
            this.valueRecord(rec + 2 + s1, vf2, set);
          }
        }
      } else if (format === 2) {
        const cells = s1 + s2 === 0 ? 0 : r.u16(at + 12) * r.u16(at + 14);
        r.need(at + 16, cells * (s1 + s2), 'class pair values');
        for (let i = 0; i < cells; i++) {
          const rec = at + 16 + i * (s1 + s2);
          this.valueRecord(rec, vf1, at);
          this.valueRecord(rec + s1, vf2, at);
        }
      }
    } else if (type === 3 && format === 1) {
      for (let i = 0; i < r.u16(at + 4); i++) {
        for (const field of [6, 8]) {
          const off = r.u16(at + field + 4 * i);
          if (off) this.anchor(at + off);
        }
      }
    } else if ((type === 4 || type === 6) && format === 1) {
      const classes = r.u16(at + 6);
      this.markArray(at + r.u16(at + 8));
      const bases = at + r.u16(at + 10);
      this.anchorMatrix(bases, r.u16(bases), classes);
    } else if (type === 5 && format === 1) {
      const classes = r.u16(at + 6);
      this.markArray(at + r.u16(at + 8));
      const ligatures = at + r.u16(at + 10);
      for (let i = 0; i < r.u16(ligatures); i++) {
        const attach = ligatures + r.u16(ligatures + 2 + 2 * i);
        this.anchorMatrix(attach, r.u16(attach), classes);
      }
    }
  }
}

/** The "GPOS" table with every variation-indexed value moved to the location. */
export function pinPositionDeltas(gpos: Uint8Array, gdef: Uint8Array, coords: number[]): Uint8Array {
  const g = new ByteReader(gdef);
  if (gdef.length < 18 || g.u16(0) !== 1 || g.u16(2) < 3 || g.u32(14) === 0) return gpos;
  const store = new ItemVariationStore(g, g.u32(14), coords);
  const r = new ByteReader(gpos);
  const patcher = new PositionPatcher(r, store);
  const lookupList = r.u16(8);
  for (let i = 0; i < r.u16(lookupList); i++) {
    const lookup = lookupList + r.u16(lookupList + 2 + 2 * i);
    const type = r.u16(lookup);
    for (let k = 0; k < r.u16(lookup + 4); k++) patcher.subtable(type, lookup + r.u16(lookup + 6 + 2 * k));
  }
  return patcher.out;
}
