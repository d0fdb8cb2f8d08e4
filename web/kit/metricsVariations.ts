// Font-wide metrics of a variable font (typographic ascender, x-height, underline, …) vary
// through "MVAR". A static instance writes their values at its location into the tables that hold
// them.
import { ByteReader, plainBytes, setI16, setU16 } from './binary';
import { ItemVariationStore } from './itemVariationStore';

/** Tag → table, byte offset of the field, and whether it is unsigned. */
const FIELDS: Record<string, [string, number, boolean]> = {
  hasc: ['OS/2', 68, false],
  hdsc: ['OS/2', 70, false],
  hlgc: ['OS/2', 72, false],
  hcla: ['OS/2', 74, true],
  hcld: ['OS/2', 76, true],
  xhgt: ['OS/2', 86, false],
  cpht: ['OS/2', 88, false],
  sbxs: ['OS/2', 10, false],
  sbys: ['OS/2', 12, false],
  sbxo: ['OS/2', 14, false],
  sbyo: ['OS/2', 16, false],
  spxs: ['OS/2', 18, false],
  spys: ['OS/2', 20, false],
  spxo: ['OS/2', 22, false],
  spyo: ['OS/2', 24, false],
  strs: ['OS/2', 26, false],
  stro: ['OS/2', 28, false],
  undo: ['post', 8, false],
  unds: ['post', 10, false],
  hcrs: ['hhea', 18, false],
  hcrn: ['hhea', 20, false],
  hcof: ['hhea', 22, false],
  vasc: ['vhea', 4, false],
  vdsc: ['vhea', 6, false],
  vlgc: ['vhea', 8, false],
  vcrs: ['vhea', 18, false],
  vcrn: ['vhea', 20, false],
  vcof: ['vhea', 22, false],
};

/**
 * Applies the "MVAR" deltas to copies of the tables they name; answers only the tables it
 * changed. Fields beyond the end of a (short, older) table are left alone.
 */
export function pinMetricsVariations(
  mvar: Uint8Array,
  tables: Map<string, Uint8Array>,
  coords: number[],
): Map<string, Uint8Array> {
  const r = new ByteReader(mvar);
  const recordSize = r.u16(6);
  const count = r.u16(8);
  const storeOffset = r.u16(10);
  const changed = new Map<string, Uint8Array>();
  if (storeOffset === 0 || recordSize < 8) return changed;
  const store = new ItemVariationStore(r, storeOffset, coords);
  for (let i = 0; i < count; i++) {
    const at = 12 + i * recordSize;
    const field = FIELDS[r.tag(at)];
    if (!field) continue;
    const [tag, offset, unsigned] = field;
    const source = tables.get(tag);
    if (!source || source.length < offset + 2) continue;
    const delta = Math.floor(store.delta(r.u16(at + 4), r.u16(at + 6)) + 0.5);
    if (delta === 0) continue;
    const table = changed.get(tag) ?? plainBytes(source).slice();
    changed.set(tag, table);
    const t = new ByteReader(table);
    if (unsigned) setU16(table, offset, Math.min(65535, Math.max(0, t.u16(offset) + delta)));
    else setI16(table, offset, t.i16(offset) + delta);
  }
  return changed;
}
