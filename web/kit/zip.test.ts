import { describe, expect, it } from 'vitest';
import { crc32 } from './crc32';
import { buildZip } from './zip';

const text = (s: string) => new TextEncoder().encode(s);

describe('crc32', () => {
  it.each([
    ['empty', '', 0x00000000],
    ['check value', '123456789', 0xcbf43926],
    ['pangram', 'The quick brown fox jumps over the lazy dog', 0x414fa339],
    ['single byte', 'a', 0xe8b7be43],
  ])('%s', (_id, input, expected) => {
    expect(crc32(text(input))).toBe(expected);
  });
});

/** Reads a stored archive back through its central directory. */
function readZip(zip: Uint8Array) {
  const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
  const end = zip.length - 22;
  expect(view.getUint32(end, true)).toBe(0x06054b50);
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const entries = [];
  for (let i = 0; i < count; i++) {
    expect(view.getUint32(at, true)).toBe(0x02014b50);
    const nameLength = view.getUint16(at + 28, true);
    const local = view.getUint32(at + 42, true);
    const entry = {
      flags: view.getUint16(at + 8, true),
      method: view.getUint16(at + 10, true),
      timeDate: view.getUint32(at + 12, true),
      crc: view.getUint32(at + 16, true),
      size: view.getUint32(at + 24, true),
      name: new TextDecoder().decode(zip.subarray(at + 46, at + 46 + nameLength)),
      data: zip.subarray(local + 30 + nameLength, local + 30 + nameLength + view.getUint32(at + 24, true)),
      localSignature: view.getUint32(local, true),
    };
    entries.push(entry);
    at += 46 + nameLength;
  }
  return entries;
}

describe('buildZip', () => {
  it('stores entries in order with UTF-8 names, zero dates and matching CRCs', () => {
    const files = [
      { name: 'café (TS).ttf', data: Uint8Array.from([0, 1, 0, 0, 9, 9]) },
      { name: 'recipe.css', data: text('.typestead {}\n') },
      { name: 'empty.txt', data: new Uint8Array(0) },
    ];
    const entries = readZip(buildZip(files));
    expect(entries.map((e) => e.name)).toEqual(files.map((f) => f.name));
    entries.forEach((e, i) => {
      expect(e.localSignature).toBe(0x04034b50);
      expect(e.method).toBe(0);
      expect(e.flags).toBe(0x0800);
      expect(e.timeDate).toBe(0);
      expect(e.size).toBe(files[i].data.length);
      expect([...e.data]).toEqual([...files[i].data]);
      expect(e.crc).toBe(crc32(files[i].data));
    });
  });

  it('writes a bare end record for an empty archive', () => {
    const zip = buildZip([]);
    expect(zip.length).toBe(22);
    expect(readZip(zip)).toEqual([]);
  });
});
