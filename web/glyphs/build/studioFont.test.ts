import { describe, expect, it } from 'vitest';
import { ByteReader } from '../../kit/binary';
import { expectValidChecksums } from '../../kit/minimalFont';
import { readTables } from '../../kit/sfnt';
import { constructLetter, PRESETS } from '../letters';
import type { Stroke } from '../types';
import { SKETCH_KIND, buildSketchedKit, readmeText } from './sketchKit';
import { buildFontFromStudio, SKIP_REASONS } from './studioFont';
import { fontSlug, styleFromDials } from './styleFromDials';
import { KERN_TABLE_PAIR_LIMIT, writeTrueType, type FontGlyph } from './truetype';

const hand = (points: [number, number][], size = 0.05): Stroke => ({ points: points.map(([x, y]) => ({ x, y })), size });
const stem = hand([[0.5, 0.2], [0.5, 0.78]]);
const nStrokes = [hand([[0.35, 0.4], [0.35, 0.78]]), hand([[0.35, 0.5], [0.5, 0.4], [0.65, 0.5], [0.65, 0.78]])];

/** The fields these tests look at, read with the kit's bounded reader. */
function inspect(bytes: Uint8Array) {
  const t = readTables(bytes);
  const r = (tag: string) => new ByteReader(t.get(tag)!);
  const maxp = r('maxp');
  const head = r('head');
  const os2 = r('OS/2');
  const name = r('name');
  const names: Record<number, string> = {};
  const count = name.u16(2);
  const strings = name.u16(4);
  for (let i = 0; i < count; i++) {
    const at = 6 + 12 * i;
    const bytesOf = name.slice(strings + name.u16(at + 10), name.u16(at + 8));
    names[name.u16(at + 6)] = String.fromCharCode(...Array.from({ length: bytesOf.length / 2 }, (_, k) => (bytesOf[2 * k] << 8) | bytesOf[2 * k + 1]));
  }
  const numGlyphs = maxp.u16(4);
  const hmtx = r('hmtx');
  const advances = Array.from({ length: numGlyphs }, (_, i) => hmtx.u16(4 * i));
  const kern = t.get('kern') ? r('kern') : null;
  return {
    tables: [...t.keys()].sort(),
    numGlyphs,
    advances,
    created: head.u32(20) * 2 ** 32 + head.u32(24),
    macStyle: head.u16(44),
    weightClass: os2.u16(4),
    fsSelection: os2.u16(62),
    italicAngle: r('post').fixed(4),
    lineGap: r('hhea').i16(8),
    names,
    kernPairs: kern ? kern.u16(10) : 0,
    kernFirst: kern ? [kern.u16(18), kern.u16(20), kern.i16(22)] : [],
  };
}

describe('buildFontFromStudio', () => {
  it('a design with only n: .notdef, n, space and no-break space, the spaces half the n', () => {
    const result = buildFontFromStudio({ strokesByLetter: { n: nStrokes }, family: 'Only N' });
    const f = inspect(result.bytes);
    expect(f.numGlyphs).toBe(4);
    expect(result.glyphCount).toBe(1);
    // glyph order: .notdef, space (0x20), n (0x6E), no-break space (0xA0)
    expect(f.advances[1]).toBe(Math.round(f.advances[2] / 2));
    expect(f.advances[3]).toBe(f.advances[1]);
    expect(f.advances[0]).toBe(512);
    expectValidChecksums(result.bytes);
    expect(result.filename).toBe('only-n-regular.ttf');
  });

  it.each([
    ['weight class 500, upright', { ...PRESETS[0].params, weight: 0.11, slant: 0 }, { family: 'Kite Medium', style: 'Regular', 16: 'Kite', 17: 'Medium', weightClass: 500, fsSelection: 64, macStyle: 0 }],
    ['weight class 700, italic', { ...PRESETS[0].params, weight: 0.14, slant: 12 }, { family: 'Kite', style: 'Bold Italic', 16: undefined, 17: undefined, weightClass: 700, fsSelection: 33, macStyle: 3 }],
    ['weight class 400, italic', { ...PRESETS[0].params, weight: 0.086, slant: 8 }, { family: 'Kite', style: 'Italic', 16: undefined, 17: undefined, weightClass: 400, fsSelection: 1, macStyle: 2 }],
    ['weight class 700, upright', { ...PRESETS[0].params, weight: 0.14, slant: 0 }, { family: 'Kite', style: 'Bold', 16: undefined, 17: undefined, weightClass: 700, fsSelection: 32, macStyle: 1 }],
  ])('names and style bits from the dials: %s', (_, params, want) => {
    const f = inspect(buildFontFromStudio({ strokesByLetter: { l: [stem] }, family: 'Kite', params }).bytes);
    expect({ family: f.names[1], style: f.names[2], 16: f.names[16], 17: f.names[17], weightClass: f.weightClass, fsSelection: f.fsSelection, macStyle: f.macStyle }).toEqual(want);
  });

  it.each([
    ['Latin', 'Ink Well', 'InkWell-Regular'],
    ['non-Latin family', 'Шрифт', 'TypesteadSketch-Regular'],
    ['reserved characters removed', 'A(b)<c>[d]{e}/f%g', 'Abcdefg-Regular'],
  ])('PostScript name: %s', (_, family, ps) => {
    expect(inspect(buildFontFromStudio({ strokesByLetter: { l: [stem] }, family }).bytes).names[6]).toBe(ps);
  });

  it.each([
    ['Ink Well', 'Bold Italic', 'ink-well-bold-italic'],
    ['!!! ???', 'Regular', 'typestead-sketch'],
    ['  Über  Font ', 'Regular', 'ber-font-regular'],
  ])('file slug of %j %j', (family, style, slug) => {
    expect(fontSlug(family, style)).toBe(slug);
  });

  it('a punctuation-only family gives typestead-sketch.ttf', () => {
    expect(buildFontFromStudio({ strokesByLetter: { l: [stem] }, family: '?!.' }).filename).toBe('typestead-sketch.ttf');
  });

  it('skips empty letters, characters outside the set and a stored space, with reasons', () => {
    const result = buildFontFromStudio({
      strokesByLetter: { l: [stem], b: [], ' ': [stem], 'ж': [stem], ab: [stem] },
      family: 'Skips',
    });
    expect(result.skipReasons).toEqual([
      { letter: ' ', reason: SKIP_REASONS.notSupported },
      { letter: 'ab', reason: SKIP_REASONS.notSupported },
      { letter: 'b', reason: SKIP_REASONS.noStrokes },
      { letter: 'ж', reason: SKIP_REASONS.notSupported },
    ].sort((a, b) => a.letter.codePointAt(0)! - b.letter.codePointAt(0)!));
    expect(inspect(result.bytes).numGlyphs).toBe(4);
  });

  it('damaged values never reach the writer: non-finite points and sizes are dropped', () => {
    const damaged = [
      { points: [{ x: NaN, y: 0.3 }, { x: 0.5, y: Infinity }], size: 0.05 },
      { points: [{ x: 0.4, y: 0.3 }, { x: 0.4, y: 0.7 }], size: NaN },
      { points: [{ x: 0.4, y: 0.3 }, { x: 0.6, y: 0.7 }], size: 0.05 },
    ] as Stroke[];
    const result = buildFontFromStudio({ strokesByLetter: { l: damaged, i: damaged.slice(0, 2) }, family: 'Damaged' });
    expect(result.glyphCount).toBe(1);
    expect(result.skipReasons).toEqual([{ letter: 'i', reason: SKIP_REASONS.noStrokes }]);
    expectValidChecksums(result.bytes);
  });

  it('a glyph past the format limits is skipped with its reason, never clamped', () => {
    const many: Stroke = { points: [], size: 0, outline: [Array.from({ length: 70_000 }, (_, i) => ({ x: 0.3 + 0.4 * (i % 2), y: 0.2 + (0.5 * i) / 70_000, smooth: false, hin: null, hout: null }))] };
    const far = hand([[-2, 0.3], [2, 0.7]]);
    const result = buildFontFromStudio({ strokesByLetter: { l: [stem], m: [many], i: [far] }, family: 'Limits', unitsPerEm: 16384 });
    expect(result.skipReasons.map((r) => r.letter)).toEqual(['i', 'm']);
    expect(result.skipReasons[0].reason).toBe(SKIP_REASONS.outOfRange);
    expect(result.skipReasons[1].reason).toMatch(/more than a TrueType glyph can hold/);
  });

  it('kerning: values under 0.002 em and pairs with a skipped letter are left out', () => {
    const result = buildFontFromStudio({
      strokesByLetter: { l: [stem], i: [stem], b: [] },
      family: 'Kerns',
      kern: { li: -0.05, il: 0.0019, lb: -0.05, bl: -0.05 },
    });
    const f = inspect(result.bytes);
    expect(f.kernPairs).toBe(1);
    // glyph ids: .notdef 0, space 1, i 2, l 3
    expect(f.kernFirst).toEqual([3, 2, Math.round(-0.05 * 1024)]);
  });

  it('no kerning at all writes no kern and no GPOS table', () => {
    const f = inspect(buildFontFromStudio({ strokesByLetter: { l: [stem] }, family: 'Bare', kern: {} }).bytes);
    expect(f.tables).not.toContain('kern');
    expect(f.tables).not.toContain('GPOS');
  });

  it('line gap follows the leading dial when spacing is given', () => {
    expect(inspect(buildFontFromStudio({ strokesByLetter: { l: [stem] }, family: 'G', spacing: { leading: 1.5 } }).bytes).lineGap).toBe(Math.round(0.58 * 1024));
    expect(inspect(buildFontFromStudio({ strokesByLetter: { l: [stem] }, family: 'G' }).bytes).lineGap).toBe(0);
  });
});

describe('writeTrueType', () => {
  const notdef: FontGlyph = { unicode: 0, contours: [], advanceWidth: 500, leftSideBearing: 0 };
  const box = (code: number): FontGlyph => ({
    unicode: code,
    contours: [{ points: [{ x: 50, y: 0, onCurve: true }, { x: 50, y: 600, onCurve: true }, { x: 450, y: 600, onCurve: true }, { x: 450, y: 0, onCurve: true }] }],
    advanceWidth: 500,
    leftSideBearing: 50,
  });

  it.each([
    ['no glyphs', [], 'sfnt: at least one glyph (.notdef) required'],
    ['a first glyph that is not .notdef', [box(65)], 'sfnt: glyph 0 must be .notdef (unicode 0)'],
  ])('refuses %s', (_, glyphs, message) => {
    expect(() => writeTrueType({ family: 'X' }, glyphs as FontGlyph[])).toThrow(message);
  });

  it('writes dates past 2040 in full 64 bits', () => {
    const at = Date.UTC(2041, 0, 1);
    const f = inspect(writeTrueType({ family: 'X' }, [notdef, box(65)], [], at));
    expect(f.created).toBe(Math.floor(at / 1000) + 2_082_844_800);
    expect(f.created).toBeGreaterThan(2 ** 32);
  });

  it('cuts the legacy kern table at its limit in glyph order', () => {
    const glyphs = [notdef, ...Array.from({ length: 120 }, (_, i) => box(0x100 + i))];
    const pairs = [];
    for (let a = 0; a < 120; a++) for (let b = 0; b < 120; b++) pairs.push({ left: 0x100 + b, right: 0x100 + a, value: -10 });
    const bytes = writeTrueType({ family: 'X' }, glyphs, pairs);
    const f = inspect(bytes);
    expect(pairs.length).toBeGreaterThan(KERN_TABLE_PAIR_LIMIT);
    expect(f.kernPairs).toBe(KERN_TABLE_PAIR_LIMIT);
    expect(f.kernFirst).toEqual([1, 1, -10]);
    expectValidChecksums(bytes);
  });
});

describe('styleFromDials', () => {
  it.each([
    ['no dials', null, null],
    ['regular', { weight: 0.086, slant: 0 }, { weightClass: 400, italicAngle: 0, style: 'Regular', legacyStyle: 'Regular' }],
    ['light italic', { weight: 0.07, slant: 10 }, { weightClass: 300, italicAngle: -10, style: 'Light Italic', legacyStyle: 'Italic', legacyFamily: 'Light' }],
    ['a slant of 0.5° is still upright', { weight: 0.14, slant: 0.5 }, { weightClass: 700, italicAngle: 0, style: 'Bold', legacyStyle: 'Bold' }],
  ])('%s', (_, params, want) => {
    expect(styleFromDials(params)).toEqual(want);
  });
});

describe('buildSketchedKit', () => {
  it('zips the font, a recipe the studio can read back, and the README', () => {
    const params = PRESETS[0].params;
    const strokesByLetter = { n: nStrokes, o: constructLetter('o', params).strokes, x: [] as Stroke[] };
    const kit = buildSketchedKit({ strokesByLetter, family: 'Kit Test', params, spacing: { sidebearing: 0.05 }, pairs: { no: -0.01 }, metrics: { n: { lsb: 0.04 } }, overrides: { o: { 0: { widthScale: 1.2 } } } }, new Date('2026-03-04T10:00:00Z'));
    expect(kit.filename).toBe('kit-test-medium-recipe.zip');
    const text = new TextDecoder().decode(kit.bytes);
    expect(text).toContain('kit-test-medium.ttf');
    const json = text.slice(text.indexOf('{\n  "schemaVersion"'), text.indexOf('\n}', text.indexOf('"schemaVersion"')) + 2);
    const recipe = JSON.parse(json);
    expect(recipe).toMatchObject({ schemaVersion: 1, kind: SKETCH_KIND, family: 'Kit Test', style: 'Medium', unitsPerEm: 1024, capturedAt: '2026-03-04T10:00:00.000Z', pairs: { no: -0.01 }, metrics: { n: { lsb: 0.04 } }, spacing: { sidebearing: 0.05 } });
    expect(recipe.strokesByLetter.n).toEqual(nStrokes);
    expect(recipe.params).toEqual(params);
    expect(kit.skipped).toEqual(['x']);
  });

  it('README: counts, skipped letters, install lines and the licence section', () => {
    const meta = { family: 'Derived', style: 'Regular', unitsPerEm: 1024, capHeight: 655, xHeight: 380, ascender: 799, descender: -143, license: 'This Font Software is licensed under the SIL Open Font License, Version 1.1.', copyright: 'Copyright 2020 Someone. Changed in Typestead from Source.' };
    const text = readmeText(meta, 'derived-regular', 1, ['q', 'z'], new Date('2026-03-04T10:00:00Z'), 'en-US');
    const lines = text.split('\n');
    expect(lines[0]).toBe('Derived (Regular)');
    expect(lines[1]).toBe('Made with Typestead, 3/4/2026');
    expect(lines).toContain('  - 1 glyph included in this build.');
    expect(lines).toContain('  - Letters with no strokes were skipped: q, z');
    expect(lines).toContain('    (sketch them in Typestead, then re-export to include them.)');
    expect(lines).toContain('  Linux     drop the .ttf in ~/.local/share/fonts/, then run fc-cache -f');
    expect(lines).toContain('Under the SIL Open Font License you may use, share and change this font');
    expect(lines).toContain('Metrics: cap height 655, x-height 380, ascender 799, descender -143, em 1024.');
    // The three file names share one column for their descriptions.
    const files = lines.filter((l) => /^  (derived-regular\.ttf|recipe\.json|README\.txt) {2,}/.test(l));
    expect(files).toHaveLength(3);
    expect(new Set(files.map((l) => l.length - l.slice(2).replace(/^\S+\s+/, '').length))).toHaveProperty('size', 1);
  });
});
