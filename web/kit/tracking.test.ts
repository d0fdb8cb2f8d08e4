import { describe, expect, it } from 'vitest';
import { expectValidChecksums, minimalFont } from './minimalFont';
import { readDirectory, tableData } from './sfnt';
import { bakeTracking } from './tracking';

function advances(font: Uint8Array, count: number): number[] {
  const hmtx = tableData(font, readDirectory(font).tables.find((t) => t.tag === 'hmtx')!);
  const view = new DataView(hmtx.buffer, hmtx.byteOffset);
  return Array.from({ length: count }, (_, i) => view.getUint16(i * 4));
}

describe('bakeTracking', () => {
  it.each([
    ['0.02 em on 1000 units adds 20', 1000, [500, 600, 0], 0.02, [520, 620, 20]],
    ['negative tracking narrows', 1000, [500, 600, 0], -0.05, [450, 550, 0]],
    ['rounds to whole units on 2048', 2048, [1000, 1200], 0.01, [1020, 1220]],
    ['clamps at the top of the range', 1000, [65530], 0.02, [65535]],
  ])('%s', (_id, unitsPerEm, before, tracking, after) => {
    const font = minimalFont({ unitsPerEm, advances: before, extraGlyphs: 2 });
    const baked = bakeTracking(font, tracking);
    expect(baked.length).toBe(font.length);
    expect(advances(baked, before.length)).toEqual(after);
    expectValidChecksums(baked);
  });

  it("does not touch its input, even a Node Buffer whose slice() shares memory", () => {
    const input = Buffer.from(minimalFont());
    const before = Uint8Array.from(input);
    bakeTracking(input, 0.02);
    expect([...input]).toEqual([...before]);
  });

  it('leaves the glyphs after the long metrics alone', () => {
    const font = minimalFont({ advances: [500], extraGlyphs: 3 });
    const baked = bakeTracking(font, 0.1);
    const hmtx = (f: Uint8Array) => tableData(f, readDirectory(f).tables.find((t) => t.tag === 'hmtx')!);
    expect([...hmtx(baked).subarray(4)]).toEqual([...hmtx(font).subarray(4)]);
  });

  /** One glyph of long metrics while maxp claims 40 glyphs. */
  function fontWithShortHmtx(): Uint8Array {
    const font = minimalFont({ advances: [500] });
    const maxp = readDirectory(font).tables.find((t) => t.tag === 'maxp')!;
    font[maxp.offset + 5] = 40;
    return font;
  }

  it.each([
    ['zero tracking', minimalFont(), 0],
    ['tracking that rounds to zero units', minimalFont(), 0.0004],
    ['fewer than 12 bytes', new Uint8Array(8), 0.02],
    ['no tables', new Uint8Array(12), 0.02],
    ['units per em of 0', minimalFont({ unitsPerEm: 0 }), 0.02],
    ['hmtx shorter than the metrics it claims', fontWithShortHmtx(), 0.02],
  ])('does nothing for %s', (_id, font, tracking) => {
    expect(bakeTracking(font, tracking)).toBe(font);
  });
});
