// Test fixtures: the smallest fonts that show a behaviour, written table by table.
import { expect } from 'vitest';
import { ByteWriter } from './binary';
import { assembleFont, checksum, readDirectory, tableChecksum, tableData } from './sfnt';

export interface MinimalFontOptions {
  unitsPerEm?: number;
  advances?: number[];
  /** Glyphs after the long metrics (left side bearings only). */
  extraGlyphs?: number;
  names?: { platform: number; encoding: number; language: number; nameId: number; text: string }[];
  nameFormat1LangTags?: string[];
  extraTables?: Record<string, Uint8Array>;
}

function table(write: (w: ByteWriter) => void): Uint8Array {
  const w = new ByteWriter();
  write(w);
  return w.result();
}

export function nameTable(
  names: NonNullable<MinimalFontOptions['names']>,
  langTags: string[] = [],
): Uint8Array {
  const encode = (text: string, platform: number) =>
    platform === 3 || platform === 0
      ? Uint8Array.from([...text].flatMap((c) => [c.charCodeAt(0) >> 8, c.charCodeAt(0) & 0xff]))
      : Uint8Array.from([...text].map((c) => c.charCodeAt(0)));
  const strings = names.map((n) => encode(n.text, n.platform));
  const tags = langTags.map((t) => encode(t, 0));
  const format1 = langTags.length > 0;
  return table((w) => {
    w.u16(format1 ? 1 : 0);
    w.u16(names.length);
    w.u16(6 + 12 * names.length + (format1 ? 2 + 4 * tags.length : 0));
    let offset = 0;
    names.forEach((n, i) => {
      w.u16(n.platform);
      w.u16(n.encoding);
      w.u16(n.language);
      w.u16(n.nameId);
      w.u16(strings[i].length);
      w.u16(offset);
      offset += strings[i].length;
    });
    if (format1) {
      w.u16(tags.length);
      for (const t of tags) {
        w.u16(t.length);
        w.u16(offset);
        offset += t.length;
      }
    }
    for (const s of [...strings, ...tags]) w.bytes(s);
  });
}

/** A font with head, hhea, maxp, hmtx and name tables and no outlines. */
export function minimalFont(o: MinimalFontOptions = {}): Uint8Array {
  const advances = o.advances ?? [500, 600];
  const extra = o.extraGlyphs ?? 0;
  const tables = new Map<string, Uint8Array>();
  tables.set(
    'head',
    table((w) => {
      w.u32(0x00010000);
      w.u32(0x00010000);
      w.u32(0);
      w.u32(0x5f0f3cf5);
      w.u16(0);
      w.u16(o.unitsPerEm ?? 1000);
      for (let i = 0; i < 4; i++) w.u32(0);
      for (let i = 0; i < 4; i++) w.i16(0);
      w.u16(0);
      w.u16(8);
      w.i16(2);
      w.i16(0);
      w.i16(0);
    }),
  );
  tables.set(
    'hhea',
    table((w) => {
      w.u32(0x00010000);
      w.i16(800);
      w.i16(-200);
      w.i16(0);
      w.u16(Math.max(...advances));
      for (let i = 0; i < 11; i++) w.i16(i === 3 ? 1 : 0);
      w.u16(advances.length);
    }),
  );
  tables.set(
    'maxp',
    table((w) => {
      w.u32(0x00005000);
      w.u16(advances.length + extra);
    }),
  );
  tables.set(
    'hmtx',
    table((w) => {
      for (const a of advances) {
        w.u16(a);
        w.i16(10);
      }
      for (let i = 0; i < extra; i++) w.i16(7);
    }),
  );
  const names = o.names ?? [
    { platform: 3, encoding: 1, language: 1033, nameId: 1, text: 'Sample' },
    { platform: 3, encoding: 1, language: 1033, nameId: 2, text: 'Regular' },
  ];
  tables.set('name', nameTable(names, o.nameFormat1LangTags));
  for (const [tag, data] of Object.entries(o.extraTables ?? {})) tables.set(tag, data);
  return assembleFont(tables);
}

/** Every table's checksum and the whole-file adjustment, as a font loader checks them. */
export function expectValidChecksums(font: Uint8Array): void {
  const dir = readDirectory(font);
  for (const rec of dir.tables) expect(tableChecksum(rec.tag, tableData(font, rec)), rec.tag).toBe(rec.checksum);
  expect(checksum(font)).toBe(0xb1b0afba);
}

