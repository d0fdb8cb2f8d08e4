import { deflateSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { ByteWriter } from './binary';
import { buildExportKitBytes } from './exportKit';
import { expectValidChecksums, minimalFont } from './minimalFont';
import { readDirectory, readTables } from './sfnt';
import { containerOf, firstFaceOf, toSfnt, unwrapWoff } from './containers';

/** Wraps an sfnt as WOFF, compressing the tables that shrink. */
function toWoff(sfnt: Uint8Array): Uint8Array {
  const dir = readDirectory(sfnt);
  const tables = readTables(sfnt);
  const stored = dir.tables.map((t) => {
    const packed = deflateSync(tables.get(t.tag)!);
    return { rec: t, data: packed.length < t.length ? new Uint8Array(packed) : tables.get(t.tag)! };
  });
  const w = new ByteWriter();
  w.u32(0x774f4646);
  w.u32(dir.sfntVersion);
  w.u32(0); // length, not needed to read
  w.u16(dir.tables.length);
  w.u16(0);
  w.u32(sfnt.length);
  for (let i = 0; i < 6; i++) w.u32(0); // versions, metadata and private block
  let offset = 44 + 20 * stored.length;
  for (const s of stored) {
    for (const c of s.rec.tag) w.u8(c.charCodeAt(0));
    w.u32(offset);
    w.u32(s.data.length);
    w.u32(s.rec.length);
    w.u32(s.rec.checksum);
    offset += (s.data.length + 3) & ~3;
  }
  for (const s of stored) {
    w.bytes(s.data);
    w.align(4);
  }
  return w.result();
}

describe('WOFF', () => {
  it('unpacks to the same tables', async () => {
    const sfnt = minimalFont();
    const unpacked = await unwrapWoff(toWoff(sfnt));
    expect(readTables(unpacked)).toEqual(readTables(sfnt));
    expectValidChecksums(unpacked);
  });

  it('gives the kit an sfnt to tune and rename', async () => {
    const woff = toWoff(minimalFont());
    const built = await buildExportKitBytes({
      font: { id: 'upload:Sample.woff', family: 'Sample', style: 'Regular', postscriptName: '', loadBlob: async () => new Blob([woff as BlobPart]) },
      recipe: { tracking: 0.02, savedAt: 0 },
    });
    expect(built.fontFilename).toBe('sample-ts-0-020em.ttf');
    expect(built.trackingBaked).toBe(true);
    expect(containerOf(built.fontBytes)).toBe('sfnt');
  });

  it('keeps a damaged WOFF as it came', async () => {
    const woff = toWoff(minimalFont()).slice(0, 80);
    expect(await toSfnt(woff)).toBe(woff);
  });
});

/** A collection of the given faces, with table offsets counted from the start of the file. */
function toCollection(faces: Uint8Array[]): Uint8Array {
  const w = new ByteWriter();
  w.u32(0x74746366);
  w.u32(0x00010000);
  w.u32(faces.length);
  const headerSize = 12 + 4 * faces.length;
  let at = headerSize;
  const placed = faces.map((f) => {
    const start = at;
    at += (f.length + 3) & ~3;
    return start;
  });
  for (const p of placed) w.u32(p);
  faces.forEach((f, i) => {
    const copy = f.slice();
    const view = new DataView(copy.buffer);
    for (let t = 0; t < view.getUint16(4); t++) view.setUint32(12 + 16 * t + 8, view.getUint32(12 + 16 * t + 8) + placed[i]);
    w.bytes(copy);
    w.align(4);
  });
  return w.result();
}

describe('collections', () => {
  it('gives the first face as a standalone font', () => {
    const first = minimalFont({ advances: [700] });
    const face = firstFaceOf(toCollection([first, minimalFont({ advances: [300] })]));
    expect(readTables(face)).toEqual(readTables(first));
    expectValidChecksums(face);
  });

  it.each([
    ['no faces', () => {
      const c = toCollection([minimalFont()]);
      c[11] = 0;
      return c;
    }],
    ['a face offset past the end', () => {
      const c = toCollection([minimalFont()]);
      c[12] = 0x7f;
      return c;
    }],
  ])('keeps a collection with %s as it came', async (_id, make) => {
    const c = make();
    expect(await toSfnt(c)).toBe(c);
  });
});
