import { describe, expect, it } from 'vitest';
import { ByteReader } from './binary';
import { expectValidChecksums, minimalFont, nameTable } from './minimalFont';
import { renameFont, rewriteNameTable } from './rename';
import { assembleFont, readDirectory, tableData } from './sfnt';

const NAMES = { family: 'Inter (TS)', fullName: 'Inter (TS) Regular', postScriptName: 'InterTS-Regular' };

interface ReadRecord {
  platform: number;
  encoding: number;
  language: number;
  nameId: number;
  text: string;
  offset: number;
}

function readNames(table: Uint8Array): { format: number; records: ReadRecord[]; tags: string[] } {
  const r = new ByteReader(table);
  const count = r.u16(2);
  const storage = r.u16(4);
  const decode = (bytes: Uint8Array, platform: number) =>
    platform === 3 || platform === 0
      ? String.fromCharCode(...Array.from({ length: bytes.length / 2 }, (_, i) => (bytes[2 * i] << 8) | bytes[2 * i + 1]))
      : String.fromCharCode(...bytes);
  const records = Array.from({ length: count }, (_, i) => {
    const at = 6 + 12 * i;
    const offset = r.u16(at + 10);
    return {
      platform: r.u16(at),
      encoding: r.u16(at + 2),
      language: r.u16(at + 4),
      nameId: r.u16(at + 6),
      text: decode(r.slice(storage + offset, r.u16(at + 8)), r.u16(at)),
      offset,
    };
  });
  const tags: string[] = [];
  if (r.u16(0) === 1) {
    const at = 6 + 12 * count;
    for (let i = 0; i < r.u16(at); i++) tags.push(decode(r.slice(storage + r.u16(at + 4 + 4 * i), r.u16(at + 2 + 4 * i)), 0));
  }
  return { format: r.u16(0), records, tags };
}

function nameTableOf(font: Uint8Array): Uint8Array {
  return tableData(font, readDirectory(font).tables.find((t) => t.tag === 'name')!);
}

describe('renameFont', () => {
  it('replaces ids 1, 4, 6 and 16 on every platform and keeps the rest', () => {
    const font = minimalFont({
      names: [
        { platform: 1, encoding: 0, language: 0, nameId: 1, text: 'Inter' },
        { platform: 1, encoding: 0, language: 0, nameId: 2, text: 'Regular' },
        { platform: 3, encoding: 1, language: 1033, nameId: 1, text: 'Inter' },
        { platform: 3, encoding: 1, language: 1033, nameId: 2, text: 'Regular' },
        { platform: 3, encoding: 1, language: 1033, nameId: 4, text: 'Inter Regular' },
        { platform: 3, encoding: 1, language: 1033, nameId: 6, text: 'Inter-Regular' },
        { platform: 3, encoding: 1, language: 1033, nameId: 16, text: 'Inter' },
      ],
    });
    const out = renameFont(font, NAMES);
    const { format, records } = readNames(nameTableOf(out));
    expect(format).toBe(0);
    const text = (platform: number, id: number) => records.find((r) => r.platform === platform && r.nameId === id)?.text;
    expect([1, 2, 4, 6, 16].map((id) => text(3, id))).toEqual([
      'Inter (TS)', 'Regular', 'Inter (TS) Regular', 'InterTS-Regular', 'Inter (TS)',
    ]);
    expect(text(1, 1)).toBe('Inter (TS)');
    expect(text(1, 2)).toBe('Regular');
    expectValidChecksums(out);
  });

  it('gives a Macintosh-only table Windows records for the four names', () => {
    const font = minimalFont({
      names: [
        { platform: 1, encoding: 0, language: 0, nameId: 1, text: 'Old' },
        { platform: 1, encoding: 0, language: 0, nameId: 4, text: 'Old Italic' },
      ],
    });
    const { records } = readNames(nameTableOf(renameFont(font, NAMES)));
    const windows = records.filter((r) => r.platform === 3);
    expect(windows.map((r) => [r.encoding, r.language, r.nameId, r.text])).toEqual([
      [1, 1033, 1, 'Inter (TS)'],
      [1, 1033, 4, 'Inter (TS) Regular'],
      [1, 1033, 6, 'InterTS-Regular'],
      [1, 1033, 16, 'Inter (TS)'],
    ]);
  });

  it('sorts records, stores shared strings once and writes non-ASCII as "?" on Macintosh', () => {
    const table = rewriteNameTable(
      nameTable([
        { platform: 3, encoding: 1, language: 1033, nameId: 16, text: 'x' },
        { platform: 1, encoding: 0, language: 0, nameId: 1, text: 'x' },
        { platform: 3, encoding: 1, language: 1033, nameId: 1, text: 'x' },
      ]),
      { family: 'Café (TS)', fullName: 'Café (TS) Bold', postScriptName: 'CafTS-Bold' },
    );
    const { records } = readNames(table);
    const keys = records.map((r) => [r.platform, r.encoding, r.language, r.nameId]);
    expect(keys).toEqual([...keys].sort((a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2] || a[3] - b[3]));
    expect(records.find((r) => r.platform === 1)!.text).toBe('Caf? (TS)');
    const win = records.filter((r) => r.platform === 3 && (r.nameId === 1 || r.nameId === 16));
    expect(win[0].text).toBe('Café (TS)');
    expect(win[0].offset).toBe(win[1].offset);
  });

  it.each([
    ['keeps format 1 when a record uses a language tag', 0x8000, 1, ['en-GB']],
    ['falls back to format 0 when no record needs the tags', 1033, 0, []],
  ])('%s', (_id, language, format, tags) => {
    const source = minimalFont({
      names: [{ platform: 3, encoding: 1, language, nameId: 1, text: 'Inter' }],
      nameFormat1LangTags: ['en-GB'],
    });
    const out = readNames(nameTableOf(renameFont(source, NAMES)));
    expect(out.format).toBe(format);
    expect(out.tags).toEqual(tags);
  });

  it('returns a font without a naming table unchanged', () => {
    const font = minimalFont();
    const dir = readDirectory(font);
    const stripped = new Map(dir.tables.filter((t) => t.tag !== 'name').map((t) => [t.tag, tableData(font, t)]));
    const noName = assembleFont(stripped);
    expect(renameFont(noName, NAMES)).toBe(noName);
  });

  it.each([
    ['below 12 bytes', new Uint8Array(4), 'sfnt: file too small'],
    ['zero tables', new Uint8Array(12), 'sfnt: implausible numTables'],
  ])('fails for a file %s', (_id, bytes, message) => {
    expect(() => renameFont(bytes, NAMES)).toThrow(message);
  });

  it('fails on a naming table under 6 bytes', () => {
    expect(() => rewriteNameTable(new Uint8Array(5), NAMES)).toThrow('name table too small');
  });
});

