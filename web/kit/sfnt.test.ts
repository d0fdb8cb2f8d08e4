import { describe, expect, it } from 'vitest';
import { expectValidChecksums, minimalFont } from './minimalFont';
import { assembleFont, checksum, readDirectory, relayoutFont, tableChecksum, tableData } from './sfnt';

describe('checksum', () => {
  it.each([
    ['empty', [], 0],
    ['one word', [0x00, 0x01, 0x00, 0x00], 0x00010000],
    ['partial word padded with zeros', [0x01, 0x02, 0x03], 0x01020300],
    ['wraps modulo 2^32', [0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x02], 0x00000001],
  ])('%s', (_id, bytes, expected) => {
    expect(checksum(Uint8Array.from(bytes))).toBe(expected);
  });

  it('counts head.checkSumAdjustment as zero', () => {
    const head = new Uint8Array(54);
    head.set([0xde, 0xad, 0xbe, 0xef], 8);
    expect(tableChecksum('head', head)).toBe(0);
    expect(tableChecksum('xxxx', head)).toBe(0xdeadbeef);
  });
});

describe('assembleFont', () => {
  it('sorts tables by tag, aligns them and sets every checksum', () => {
    const font = minimalFont({ extraTables: { 'OS/2': Uint8Array.from([1, 2, 3]), zzzz: Uint8Array.from([7]) } });
    const dir = readDirectory(font);
    const tags = dir.tables.map((t) => t.tag);
    expect(tags).toEqual([...tags].sort());
    expect(tags[0]).toBe('OS/2');
    for (const t of dir.tables) expect(t.offset % 4).toBe(0);
    const view = new DataView(font.buffer);
    expect([view.getUint16(6), view.getUint16(8), view.getUint16(10)]).toEqual([64, 2, 48]); // 7 tables
    expectValidChecksums(font);
  });

  it('refuses a layout without head', () => {
    expect(() => assembleFont(new Map([['name', new Uint8Array(8)]]))).toThrow('sfnt: head table missing from layout');
  });
});

describe('readDirectory', () => {
  it.each([
    ['too small', new Uint8Array(11), 'sfnt: file too small'],
    ['no tables', Uint8Array.from([0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]), 'sfnt: implausible numTables'],
    ['too many tables', Uint8Array.from([0, 1, 0, 0, 0x10, 0x01, 0, 0, 0, 0, 0, 0]), 'sfnt: implausible numTables'],
    ['directory cut short', Uint8Array.from([0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0x68]), 'out of range'],
  ])('%s', (_id, bytes, message) => {
    expect(() => readDirectory(bytes)).toThrow(message);
  });
});

describe('relayoutFont', () => {
  it('keeps the directory order and places tables by their old offsets', () => {
    const font = minimalFont();
    const before = readDirectory(font);
    const grown = new Uint8Array(tableData(font, before.tables.find((t) => t.tag === 'hhea')!).length + 5);
    const out = relayoutFont(font, new Map([['hhea', grown]]));
    const after = readDirectory(out);
    expect(after.tables.map((t) => t.tag)).toEqual(before.tables.map((t) => t.tag));
    const byOldOffset = [...before.tables].sort((a, b) => a.offset - b.offset).map((t) => t.tag);
    const byNewOffset = [...after.tables].sort((a, b) => a.offset - b.offset).map((t) => t.tag);
    expect(byNewOffset).toEqual(byOldOffset);
    expect(after.tables.find((t) => t.tag === 'hhea')!.length).toBe(grown.length);
    expectValidChecksums(out);
  });
});
