// Test fixtures: the smallest fonts that show a behaviour, written table by table.
import { expect } from 'vitest';
import { ByteWriter } from './binary';
import { ARGS_ARE_XY_VALUES, boundsOf, encodeComposite, encodeSimple } from './glyf';
import { assembleFont, checksum, readDirectory, readTables, tableChecksum, tableData } from './sfnt';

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


export interface TinyGlyph {
  /** Outline points of one or more contours. */
  simple?: { endPts: number[]; xs: number[]; ys: number[] };
  components?: { glyphIndex: number; dx: number; dy: number }[];
}

/** One tuple: peak on the single axis, deltas for every point including the four phantoms. */
export interface TinyTuple {
  peak: number;
  dx: number[];
  dy: number[];
}

function packedWords(values: number[], w: ByteWriter): void {
  for (let i = 0; i < values.length; i += 64) {
    const run = values.slice(i, i + 64);
    w.u8(0x40 | (run.length - 1));
    for (const v of run) w.i16(v);
  }
}

/**
 * A variable TrueType font with one "wght" axis (100…400…900), written table by table: enough
 * for the instancer to work on without any outside tool.
 */
export function tinyVariableFont(glyphs: TinyGlyph[], tuples: Record<number, TinyTuple[]>, advance = 500): Uint8Array {
  const glyf = new ByteWriter();
  const loca = new ByteWriter();
  const hmtx = new ByteWriter();
  glyphs.forEach((g) => {
    loca.u32(glyf.length);
    if (g.simple) {
      const { endPts, xs, ys } = g.simple;
      const b = boundsOf(xs, ys)!;
      glyf.bytes(encodeSimple({ kind: 'simple', xMin: b.xMin, endPts, flags: xs.map(() => 1), xs, ys }, b));
      hmtx.u16(advance);
      hmtx.i16(b.xMin);
    } else if (g.components) {
      const comps = g.components.map((c) => ({
        flags: ARGS_ARE_XY_VALUES, glyphIndex: c.glyphIndex, arg1: c.dx, arg2: c.dy, transform: [1, 0, 0, 1] as [number, number, number, number],
      }));
      glyf.bytes(encodeComposite({ kind: 'composite', xMin: 0, components: comps }, { xMin: 0, yMin: 0, xMax: 0, yMax: 0 }));
      hmtx.u16(advance);
      hmtx.i16(0);
    } else {
      hmtx.u16(advance);
      hmtx.i16(0);
    }
  });
  loca.u32(glyf.length);

  const gvarData = new ByteWriter();
  const gvarOffsets: number[] = [];
  glyphs.forEach((_, i) => {
    gvarOffsets.push(gvarData.length);
    const list = tuples[i] ?? [];
    if (list.length === 0) return;
    gvarData.u16(list.length);
    gvarData.u16(4 + list.length * 6);
    const bodies = list.map((t) => {
      const w = new ByteWriter();
      packedWords(t.dx, w);
      packedWords(t.dy, w);
      return w.result();
    });
    list.forEach((t, k) => {
      gvarData.u16(bodies[k].length);
      gvarData.u16(0x8000);
      gvarData.i16(t.peak * 16384);
    });
    for (const b of bodies) gvarData.bytes(b);
    gvarData.align(2);
  });
  gvarOffsets.push(gvarData.length);
  const gvar = table((w) => {
    const headerSize = 20 + 4 * (glyphs.length + 1);
    w.u16(1);
    w.u16(0);
    w.u16(1);
    w.u16(0);
    w.u32(headerSize);
    w.u16(glyphs.length);
    w.u16(1);
    w.u32(headerSize);
    for (const o of gvarOffsets) w.u32(o);
    w.bytes(gvarData.result());
  });
  const fvar = table((w) => {
    for (const v of [1, 0, 16, 2, 1, 20, 0, 8]) w.u16(v);
    for (const c of 'wght') w.u8(c.charCodeAt(0));
    for (const v of [100, 400, 900]) w.u32(v * 65536);
    w.u16(0);
    w.u16(256);
  });
  const base = readTables(minimalFont({ advances: glyphs.map(() => advance) }));
  const head = base.get('head')!.slice();
  head[51] = 1; // long loca
  const extra = {
    glyf: glyf.result(),
    loca: loca.result(),
    fvar,
    gvar,
    prep: Uint8Array.from([0xb0, 0x01]),
    'OS/2': new Uint8Array(96),
    post: new Uint8Array(32),
  };
  return assembleFont(new Map([...base, ['head', head], ['hmtx', hmtx.result()], ...Object.entries(extra)]));
}
