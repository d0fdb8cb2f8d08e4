import { describe, expect, it } from 'vitest';
import { FontFormatError } from './binary';
import { parseGlyph, readLoca, type CompositeGlyph, type SimpleGlyph } from './glyf';
import { instanceVariableFont, isInstanceable } from './instancer';
import { expectValidChecksums, minimalFont, tinyVariableFont, type TinyGlyph } from './minimalFont';
import { readTables } from './sfnt';

// A 100-unit square at x 100…200 (left side bearing 100, so the left phantom point sits at 0).
const square: TinyGlyph = { simple: { endPts: [3], xs: [100, 100, 200, 200], ys: [0, 100, 100, 0] } };
const nothing = [0, 0, 0, 0];

function readBack(font: Uint8Array) {
  const tables = readTables(font);
  const numGlyphs = (tables.get('maxp')![4] << 8) | tables.get('maxp')![5];
  const glyf = tables.get('glyf')!;
  const loca = readLoca(tables.get('loca')!, numGlyphs, true, glyf.length);
  const hmtx = new DataView(tables.get('hmtx')!.buffer, tables.get('hmtx')!.byteOffset);
  return {
    tables,
    glyph: (i: number) => parseGlyph(glyf.subarray(loca[i], loca[i + 1])),
    metrics: (i: number) => [hmtx.getUint16(4 * i), hmtx.getInt16(4 * i + 2)],
  };
}

describe('instanceVariableFont', () => {
  // Every outline point moves right by 10 and the right phantom by 30 at full weight.
  const font = tinyVariableFont([{}, square], {
    1: [{ peak: 1, dx: [10, 10, 10, 10, 0, 30, 0, 0], dy: [0, 4, 4, 0, ...nothing] }],
  });

  it.each([
    ['full weight', 900, 10, 4, 530],
    ['halfway, rounding half up', 650, 5, 2, 515],
    ['lighter than the default: the tuple does not apply', 250, 0, 0, 500],
  ])('%s', (_id, wght, dx, dy, advance) => {
    const result = instanceVariableFont(font, { wght })!;
    const out = readBack(result.bytes);
    const g = out.glyph(1) as SimpleGlyph;
    expect(g.xs).toEqual([100, 100, 200, 200].map((x) => x + dx));
    expect(g.ys).toEqual([0, 100 + dy, 100 + dy, 0]);
    expect(out.metrics(1)).toEqual([advance, 100 + dx]);
    expectValidChecksums(result.bytes);
  });

  it('drops variation and hinting tables and records the weight', () => {
    const result = instanceVariableFont(font, { wght: 700 })!;
    const out = readBack(result.bytes);
    for (const tag of ['fvar', 'gvar', 'prep']) expect(out.tables.has(tag)).toBe(false);
    const os2 = out.tables.get('OS/2')!;
    expect((os2[4] << 8) | os2[5]).toBe(700);
    expect(isInstanceable(result.bytes)).toBe(false);
    expect(isInstanceable(font)).toBe(true);
  });

  it('clamps requested values and reports tags the font lacks', () => {
    const result = instanceVariableFont(font, { wght: 5000, ZZZZ: 1 })!;
    expect(result.applied).toEqual({ wght: 900 });
    expect(result.unknown).toEqual(['ZZZZ']);
  });

  it('moves component offsets and measures the composite through them', () => {
    const composite = tinyVariableFont([{}, square, { components: [{ glyphIndex: 1, dx: 200, dy: 0 }] }], {
      2: [{ peak: 1, dx: [50, 0, 0, 0, 0], dy: [0, 0, 0, 0, 0] }],
    });
    const out = readBack(instanceVariableFont(composite, { wght: 900 })!.bytes);
    const g = out.glyph(2) as CompositeGlyph;
    expect([g.components[0].arg1, g.components[0].arg2]).toEqual([250, 0]);
    expect(g.xMin).toBe(350);
    expect(out.metrics(2)).toEqual([500, 350]);
  });

  it('answers nothing for a font without glyph variations', () => {
    expect(instanceVariableFont(minimalFont(), { wght: 700 })).toBeNull();
  });

  it('refuses components that multiply into millions of points', () => {
    const many = (glyphIndex: number) => ({ components: Array.from({ length: 600 }, () => ({ glyphIndex, dx: 0, dy: 0 })) });
    const bomb = tinyVariableFont([{}, square, many(1), many(2)], {});
    expect(() => instanceVariableFont(bomb, {})).toThrow(FontFormatError);
  });

  it('meets any single damaged byte with a FontFormatError at worst', () => {
    const source = tinyVariableFont([{}, square, { components: [{ glyphIndex: 1, dx: 200, dy: 0 }] }], {
      1: [{ peak: 1, dx: [10, 10, 10, 10, 0, 30, 0, 0], dy: [0, 4, 4, 0, ...nothing] }],
      2: [{ peak: -1, dx: [50, 0, 0, 0, 0], dy: [0, 0, 0, 0, 0] }],
    });
    const surprises: string[] = [];
    for (let at = 0; at < source.length; at++) {
      for (const value of [0x00, 0x7f, 0xff]) {
        const font = source.slice();
        font[at] = value;
        try {
          instanceVariableFont(font, { wght: 300 });
        } catch (e) {
          if (!(e instanceof FontFormatError)) surprises.push(`byte ${at} = ${value}: ${String(e)}`);
        }
      }
    }
    expect(surprises).toEqual([]);
  });

  it('resolves components that refer to each other without looping', () => {
    const many = (glyphIndex: number) => ({ components: Array.from({ length: 300 }, () => ({ glyphIndex, dx: 0, dy: 0 })) });
    const cycle = tinyVariableFont([{}, square, many(3), many(2)], {});
    expect(instanceVariableFont(cycle, {})).not.toBeNull();
  });
});
