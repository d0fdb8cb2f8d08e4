// Rewrites the naming table so a tuned font registers as a family of its own.
import { ByteReader, ByteWriter, FontFormatError } from './binary';
import { findTable, readDirectory, relayoutFont, tableData } from './sfnt';

export interface FontNames {
  family: string;
  fullName: string;
  postScriptName: string;
}

interface NameRecord {
  platform: number;
  encoding: number;
  language: number;
  nameId: number;
  data: Uint8Array;
}

const FAMILY = 1;
const FULL_NAME = 4;
const POSTSCRIPT_NAME = 6;
const TYPOGRAPHIC_FAMILY = 16;
const WINDOWS = 3;
const UNICODE = 0;
const FIRST_CUSTOM_LANGUAGE = 0x8000;

function encodeName(text: string, platform: number): Uint8Array {
  if (platform === WINDOWS || platform === UNICODE) {
    const out = new Uint8Array(text.length * 2);
    for (let i = 0; i < text.length; i++) {
      const unit = text.charCodeAt(i);
      out[2 * i] = unit >> 8;
      out[2 * i + 1] = unit & 0xff;
    }
    return out;
  }
  return Uint8Array.from(Array.from(text, (ch) => (ch.charCodeAt(0) < 128 ? ch.charCodeAt(0) : 0x3f)));
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  return a.length === b.length && a.every((v, i) => v === b[i]);
}

/** Builds the new naming table from the old one. */
export function rewriteNameTable(table: Uint8Array, names: FontNames): Uint8Array {
  if (table.length < 6) throw new FontFormatError('name table too small');
  const r = new ByteReader(table);
  const format = r.u16(0);
  const count = r.u16(2);
  const storage = r.u16(4);
  const records: NameRecord[] = [];
  for (let i = 0; i < count; i++) {
    const at = 6 + 12 * i;
    const length = r.u16(at + 8);
    const offset = r.u16(at + 10);
    records.push({
      platform: r.u16(at),
      encoding: r.u16(at + 2),
      language: r.u16(at + 4),
      nameId: r.u16(at + 6),
      data: r.slice(storage + offset, length, 'name string'),
    });
  }
  const langTags: Uint8Array[] = [];
  if (format === 1) {
    const tagCountAt = 6 + 12 * count;
    const tagCount = r.u16(tagCountAt);
    for (let i = 0; i < tagCount; i++) {
      const at = tagCountAt + 2 + 4 * i;
      langTags.push(r.slice(storage + r.u16(at + 2), r.u16(at), 'name language tag'));
    }
  }

  const replacements = new Map<number, string>([
    [FAMILY, names.family],
    [FULL_NAME, names.fullName],
    [POSTSCRIPT_NAME, names.postScriptName],
    [TYPOGRAPHIC_FAMILY, names.family],
  ]);
  for (const rec of records) {
    const text = replacements.get(rec.nameId);
    if (text !== undefined) rec.data = encodeName(text, rec.platform);
  }
  for (const [nameId, text] of replacements) {
    if (!records.some((rec) => rec.nameId === nameId && rec.platform === WINDOWS)) {
      records.push({ platform: WINDOWS, encoding: 1, language: 1033, nameId, data: encodeName(text, WINDOWS) });
    }
  }
  records.sort(
    (a, b) => a.platform - b.platform || a.encoding - b.encoding || a.language - b.language || a.nameId - b.nameId,
  );

  const keepFormat1 = format === 1 && records.some((rec) => rec.language >= FIRST_CUSTOM_LANGUAGE);
  const strings: Uint8Array[] = [];
  const offsets: number[] = [];
  let storageLength = 0;
  const place = (data: Uint8Array): number => {
    const found = strings.findIndex((s) => sameBytes(s, data));
    if (found >= 0) return offsets[found];
    strings.push(data);
    offsets.push(storageLength);
    storageLength += data.length;
    return offsets[offsets.length - 1];
  };
  const recordOffsets = records.map((rec) => place(rec.data));
  const tagOffsets = keepFormat1 ? langTags.map(place) : [];
  if (storageLength > 0xffff) throw new FontFormatError('name table strings too long');

  const w = new ByteWriter();
  const headerSize = 6 + 12 * records.length + (keepFormat1 ? 2 + 4 * langTags.length : 0);
  w.u16(keepFormat1 ? 1 : 0);
  w.u16(records.length);
  w.u16(headerSize);
  records.forEach((rec, i) => {
    w.u16(rec.platform);
    w.u16(rec.encoding);
    w.u16(rec.language);
    w.u16(rec.nameId);
    w.u16(rec.data.length);
    w.u16(recordOffsets[i]);
  });
  if (keepFormat1) {
    w.u16(langTags.length);
    langTags.forEach((tag, i) => {
      w.u16(tag.length);
      w.u16(tagOffsets[i]);
    });
  }
  for (const s of strings) w.bytes(s);
  return w.result();
}

/** The font with its naming table rewritten; a font without one comes back unchanged. */
export function renameFont(bytes: Uint8Array, names: FontNames): Uint8Array {
  const dir = readDirectory(bytes);
  const name = findTable(dir, 'name');
  if (!name) return bytes;
  const table = rewriteNameTable(tableData(bytes, name), names);
  return relayoutFont(bytes, new Map([['name', table]]));
}
