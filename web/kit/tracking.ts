// Writes a tracking value into the advance widths, so the spacing travels with the font into apps
// that cannot read CSS.
import { ByteReader, clampUint16, plainBytes, setU16, setU32 } from './binary';
import { MAX_TABLES, findTable, readDirectory, tableChecksum, writeHeadAdjustment } from './sfnt';

/**
 * Adds round(tracking × unitsPerEm) to every long advance width. Answers the input unchanged (the
 * same array) whenever the font cannot or need not be changed.
 */
export function bakeTracking(bytes: Uint8Array, trackingEm: number): Uint8Array {
  if (bytes.length < 12 || !trackingEm) return bytes;
  const numTables = new ByteReader(bytes).u16(4);
  if (numTables === 0 || numTables > MAX_TABLES) return bytes;
  const dir = readDirectory(bytes);
  const head = findTable(dir, 'head');
  const hhea = findTable(dir, 'hhea');
  const maxp = findTable(dir, 'maxp');
  const hmtx = findTable(dir, 'hmtx');
  if (!head || !hhea || !maxp || !hmtx) return bytes;
  const r = new ByteReader(bytes);
  const unitsPerEm = r.u16(head.offset + 18);
  if (unitsPerEm === 0) return bytes;
  const delta = Math.round(trackingEm * unitsPerEm);
  if (delta === 0) return bytes;
  const numberOfHMetrics = r.u16(hhea.offset + 34);
  const numGlyphs = r.u16(maxp.offset + 4);
  if (numberOfHMetrics === 0 || numGlyphs === 0) return bytes;
  if (4 * numberOfHMetrics + 2 * (numGlyphs - numberOfHMetrics) > hmtx.length) return bytes;
  r.need(hmtx.offset, hmtx.length, "table 'hmtx'");

  const out = plainBytes(bytes).slice();
  for (let i = 0; i < numberOfHMetrics; i++) {
    const at = hmtx.offset + 4 * i;
    setU16(out, at, clampUint16(r.u16(at) + delta));
  }
  const hmtxIndex = dir.tables.indexOf(hmtx);
  setU32(out, 12 + 16 * hmtxIndex + 4, tableChecksum('hmtx', out.subarray(hmtx.offset, hmtx.offset + hmtx.length)));
  writeHeadAdjustment(out, head.offset);
  return out;
}
