// The sfnt container: table directory, table checksums and whole-file assembly.
import { ByteReader, ByteWriter, FontFormatError, plainBytes, setU32 } from './binary';

export interface TableRecord {
  tag: string;
  checksum: number;
  offset: number;
  length: number;
}

export interface SfntDirectory {
  sfntVersion: number;
  tables: TableRecord[];
}

export const MAX_TABLES = 4096;
const CHECKSUM_MAGIC = 0xb1b0afba;
const HEAD_ADJUSTMENT_OFFSET = 8;

export function readDirectory(bytes: Uint8Array): SfntDirectory {
  if (bytes.length < 12) throw new FontFormatError('sfnt: file too small');
  const r = new ByteReader(bytes);
  const numTables = r.u16(4);
  if (numTables === 0 || numTables > MAX_TABLES) throw new FontFormatError('sfnt: implausible numTables');
  const tables: TableRecord[] = [];
  for (let i = 0; i < numTables; i++) {
    const at = 12 + 16 * i;
    tables.push({ tag: r.tag(at), checksum: r.u32(at + 4), offset: r.u32(at + 8), length: r.u32(at + 12) });
  }
  return { sfntVersion: r.u32(0), tables };
}

export function findTable(dir: SfntDirectory, tag: string): TableRecord | undefined {
  return dir.tables.find((t) => t.tag === tag);
}

/** The bytes of one table, refusing a table that points outside the file. */
export function tableData(bytes: Uint8Array, rec: TableRecord): Uint8Array {
  return new ByteReader(plainBytes(bytes)).slice(rec.offset, rec.length, `table '${rec.tag}'`);
}

/** Reads the named tables that exist and are inside the file. */
export function readTables(input: Uint8Array): Map<string, Uint8Array> {
  const bytes = plainBytes(input);
  const dir = readDirectory(bytes);
  const out = new Map<string, Uint8Array>();
  for (const rec of dir.tables) out.set(rec.tag, tableData(bytes, rec));
  return out;
}

/** Big-endian 32-bit words summed modulo 2^32; a final partial word is padded with zeros. */
export function checksum(data: Uint8Array): number {
  let sum = 0;
  const whole = data.length & ~3;
  for (let i = 0; i < whole; i += 4) {
    sum = (sum + ((data[i] << 24) | (data[i + 1] << 16) | (data[i + 2] << 8) | data[i + 3])) >>> 0;
  }
  if (whole < data.length) {
    let last = 0;
    for (let i = whole; i < whole + 4; i++) last = (last << 8) | (i < data.length ? data[i] : 0);
    sum = (sum + (last >>> 0)) >>> 0;
  }
  return sum;
}

/** A table's checksum; for "head" the checkSumAdjustment field counts as zero. */
export function tableChecksum(tag: string, data: Uint8Array): number {
  if (tag !== 'head' || data.length < HEAD_ADJUSTMENT_OFFSET + 4) return checksum(data);
  const copy = plainBytes(data).slice();
  setU32(copy, HEAD_ADJUSTMENT_OFFSET, 0);
  return checksum(copy);
}

/** Sets "head".checkSumAdjustment so the whole file sums to the magic number. */
export function writeHeadAdjustment(font: Uint8Array, headOffset: number): void {
  setU32(font, headOffset + HEAD_ADJUSTMENT_OFFSET, 0);
  setU32(font, headOffset + HEAD_ADJUSTMENT_OFFSET, (CHECKSUM_MAGIC - checksum(font)) >>> 0);
}

function searchFields(numTables: number): [number, number, number] {
  let entrySelector = 0;
  while (1 << (entrySelector + 1) <= numTables) entrySelector++;
  const searchRange = (1 << entrySelector) * 16;
  return [searchRange, entrySelector, numTables * 16 - searchRange];
}

function writeLayout(
  sfntVersion: number,
  directoryOrder: { tag: string; data: Uint8Array }[],
  placementOrder: { tag: string; data: Uint8Array }[],
): Uint8Array {
  const n = directoryOrder.length;
  const offsets = new Map<string, number>();
  let at = 12 + 16 * n;
  for (const t of placementOrder) {
    offsets.set(t.tag, at);
    at += (t.data.length + 3) & ~3;
  }
  if (!offsets.has('head')) throw new FontFormatError('sfnt: head table missing from layout');
  const w = new ByteWriter();
  const [searchRange, entrySelector, rangeShift] = searchFields(n);
  w.u32(sfntVersion);
  w.u16(n);
  w.u16(searchRange);
  w.u16(entrySelector);
  w.u16(rangeShift);
  for (const t of directoryOrder) {
    for (let i = 0; i < 4; i++) w.u8(t.tag.charCodeAt(i) & 0xff);
    w.u32(tableChecksum(t.tag, t.data));
    w.u32(offsets.get(t.tag)!);
    w.u32(t.data.length);
  }
  for (const t of placementOrder) {
    w.bytes(t.data);
    w.align(4);
  }
  const font = w.result();
  writeHeadAdjustment(font, offsets.get('head')!);
  return font;
}

/** A fresh TrueType file from tables: sorted by tag, 4-byte aligned, checksums and adjustment set. */
export function assembleFont(tables: Map<string, Uint8Array>, sfntVersion = 0x00010000): Uint8Array {
  const sorted = [...tables.entries()]
    .map(([tag, data]) => ({ tag, data }))
    .sort((a, b) => (a.tag < b.tag ? -1 : a.tag > b.tag ? 1 : 0));
  return writeLayout(sfntVersion, sorted, sorted);
}

/**
 * Rewrites a font with some tables replaced, keeping the directory order and placing the tables in
 * the order of their old offsets.
 */
export function relayoutFont(input: Uint8Array, replacements: Map<string, Uint8Array>): Uint8Array {
  const bytes = plainBytes(input);
  const dir = readDirectory(bytes);
  const entries = dir.tables.map((rec) => ({
    tag: rec.tag,
    offset: rec.offset,
    data: replacements.get(rec.tag) ?? tableData(bytes, rec),
  }));
  const placement = [...entries].sort((a, b) => a.offset - b.offset);
  return writeLayout(dir.sfntVersion, entries, placement);
}
