// The TrueType writer of the glyph studio: simple glyphs, metrics, names, cmap and pair kerning,
// laid out through the kit's sfnt assembly. Input is already in font units with y up.
import { ByteWriter } from '../../kit/binary';
import { boundsOf, encodeSimple, ON_CURVE, OVERLAP_SIMPLE, type Bounds } from '../../kit/glyf';
import { assembleFont } from '../../kit/sfnt';
import { writeGposKerning } from '../../kit/pairKerning';

export interface FontPoint {
  x: number;
  y: number;
  onCurve: boolean;
}

export interface FontGlyph {
  /** 0 for .notdef. */
  unicode: number;
  contours: { points: FontPoint[] }[];
  advanceWidth: number;
  leftSideBearing: number;
}

export interface KerningPair {
  left: number;
  right: number;
  value: number;
}

export interface FontMetadata {
  family: string;
  style?: string;
  weightClass?: number;
  italicAngle?: number;
  typographicFamily?: string;
  typographicStyle?: string;
  unitsPerEm?: number;
  capHeight?: number;
  xHeight?: number;
  ascender?: number;
  descender?: number;
  vendorId?: string;
  version?: string;
  lineGap?: number;
  copyright?: string;
  license?: string;
  licenseURL?: string;
}

/** The legacy `kern` subtable's length is 16 bits: 14 bytes of header plus 6 per pair. */
export const KERN_TABLE_PAIR_LIMIT = 10_900;
/** Seconds from 1904-01-01 (the sfnt epoch) to 1970-01-01. */
const SFNT_EPOCH_OFFSET = 2_082_844_800;
const POSTSCRIPT_FORBIDDEN = /[()<>[\]{}/%]/g;
/** Used when a family has no character a PostScript name may hold. */
export const POSTSCRIPT_FALLBACK_FAMILY = 'TypesteadSketch';

function table(write: (w: ByteWriter) => void): Uint8Array {
  const w = new ByteWriter();
  write(w);
  return w.result();
}

const tidy = (text: string | undefined): string => (text ?? '').replace(/\s+/g, ' ').trim();

function postScriptPart(text: string): string {
  return [...text]
    .filter((c) => {
      const code = c.codePointAt(0)!;
      return code >= 0x21 && code <= 0x7e;
    })
    .join('')
    .replace(POSTSCRIPT_FORBIDDEN, '');
}

/** The font's naming, with typographic family and style defaulting to family and style. */
export function fontNames(meta: FontMetadata) {
  const family = tidy(meta.family);
  const style = tidy(meta.style) || 'Regular';
  const typographicFamily = tidy(meta.typographicFamily) || family;
  const typographicStyle = tidy(meta.typographicStyle) || style;
  const full = typographicStyle === 'Regular' && typographicFamily ? typographicFamily : `${typographicFamily} ${typographicStyle}`;
  const psFamily = postScriptPart(typographicFamily) || POSTSCRIPT_FALLBACK_FAMILY;
  const postScript = `${psFamily}-${postScriptPart(typographicStyle) || 'Regular'}`.slice(0, 63);
  return { family, style, typographicFamily, typographicStyle, full: tidy(full), postScript };
}

function isBold(style: string): boolean {
  return /bold/i.test(style);
}

function isItalic(style: string): boolean {
  return /italic/i.test(style);
}

interface GlyphData {
  bytes: Uint8Array;
  bounds: Bounds | null;
  points: number;
  contours: number;
}

/** Encodes one glyph; coordinates are rounded here. Throws on values the format cannot hold. */
function encodeGlyph(g: FontGlyph): GlyphData {
  const xs: number[] = [];
  const ys: number[] = [];
  const flags: number[] = [];
  const endPts: number[] = [];
  for (const contour of g.contours) {
    for (const p of contour.points) {
      xs.push(Math.round(p.x));
      ys.push(Math.round(p.y));
      flags.push(p.onCurve ? ON_CURVE : 0);
    }
    endPts.push(xs.length - 1);
  }
  const bounds = boundsOf(xs, ys);
  if (!bounds) return { bytes: new Uint8Array(0), bounds: null, points: 0, contours: 0 };
  if (endPts.length > 1) flags[0] |= OVERLAP_SIMPLE;
  const bytes = encodeSimple({ kind: 'simple', xMin: bounds.xMin, endPts, flags, xs, ys }, bounds);
  return { bytes, bounds, points: xs.length, contours: endPts.length };
}

function writeDate(w: ByteWriter, seconds: number): void {
  w.u32(Math.floor(seconds / 2 ** 32));
  w.u32(seconds % 2 ** 32);
}

function nameTable(records: [number, string][]): Uint8Array {
  const sorted = records.filter(([, text]) => text.length > 0).sort((a, b) => a[0] - b[0]);
  const strings = sorted.map(([, text]) => {
    const out = new Uint8Array(text.length * 2);
    for (let i = 0; i < text.length; i++) {
      out[2 * i] = text.charCodeAt(i) >> 8;
      out[2 * i + 1] = text.charCodeAt(i) & 0xff;
    }
    return out;
  });
  return table((w) => {
    w.u16(0);
    w.u16(sorted.length);
    w.u16(6 + 12 * sorted.length);
    let offset = 0;
    sorted.forEach(([id], i) => {
      w.u16(3);
      w.u16(1);
      w.u16(0x409);
      w.u16(id);
      w.u16(strings[i].length);
      w.u16(offset);
      offset += strings[i].length;
    });
    for (const s of strings) w.bytes(s);
  });
}

/** Format 4 cmap: runs of consecutive codes with one delta, then the closing 0xFFFF segment. */
function cmapTable(glyphs: readonly FontGlyph[]): Uint8Array {
  const mapped = glyphs
    .map((g, gid) => ({ code: g.unicode, gid }))
    .filter((m) => m.code >= 1 && m.code <= 0xfffe)
    .sort((a, b) => a.code - b.code);
  const segments: { start: number; end: number; delta: number }[] = [];
  for (const m of mapped) {
    const last = segments[segments.length - 1];
    const delta = (m.gid - m.code) & 0xffff;
    if (last && last.end === m.code - 1 && last.delta === delta) last.end = m.code;
    else segments.push({ start: m.code, end: m.code, delta });
  }
  segments.push({ start: 0xffff, end: 0xffff, delta: 1 });
  const n = segments.length;
  let entrySelector = 0;
  while (1 << (entrySelector + 1) <= n) entrySelector++;
  const searchRange = 2 * (1 << entrySelector);
  const sub = table((w) => {
    w.u16(4);
    w.u16(0); // length, patched below
    w.u16(0);
    w.u16(2 * n);
    w.u16(searchRange);
    w.u16(entrySelector);
    w.u16(2 * n - searchRange);
    for (const s of segments) w.u16(s.end);
    w.u16(0);
    for (const s of segments) w.u16(s.start);
    for (const s of segments) w.u16(s.delta);
    for (let i = 0; i < n; i++) w.u16(0);
  });
  sub[2] = sub.length >> 8;
  sub[3] = sub.length & 0xff;
  return table((w) => {
    w.u16(0);
    w.u16(1);
    w.u16(3);
    w.u16(1);
    w.u32(12);
    w.bytes(sub);
  });
}

/** Pairs by glyph id, non-zero, sorted by left then right glyph. */
export function kerningByGlyph(pairs: readonly KerningPair[], glyphs: readonly FontGlyph[]) {
  const gidOf = new Map<number, number>();
  glyphs.forEach((g, gid) => {
    if (g.unicode > 0) gidOf.set(g.unicode, gid);
  });
  const out: { left: number; right: number; value: number }[] = [];
  for (const p of pairs) {
    const left = gidOf.get(p.left);
    const right = gidOf.get(p.right);
    const value = Math.max(-32768, Math.min(32767, Math.round(p.value)));
    if (left === undefined || right === undefined || value === 0 || !Number.isFinite(value)) continue;
    out.push({ left, right, value });
  }
  out.sort((a, b) => a.left - b.left || a.right - b.right);
  return out;
}

function kernTable(pairs: readonly { left: number; right: number; value: number }[]): Uint8Array {
  const kept = pairs.slice(0, KERN_TABLE_PAIR_LIMIT);
  const n = kept.length;
  let entrySelector = 0;
  while (1 << (entrySelector + 1) <= n) entrySelector++;
  const searchRange = 6 * (1 << entrySelector);
  return table((w) => {
    w.u16(0);
    w.u16(1);
    w.u16(0);
    w.u16(14 + 6 * n);
    w.u16(1);
    w.u16(n);
    w.u16(searchRange);
    w.u16(entrySelector);
    w.u16(6 * n - searchRange);
    for (const p of kept) {
      w.u16(p.left);
      w.u16(p.right);
      w.i16(p.value);
    }
  });
}

/**
 * Writes a TrueType file. Glyph 0 must be .notdef (unicode 0); coordinates must lie within the
 * 16-bit range (the caller skips glyphs that do not). `now` is the creation time in milliseconds.
 */
export function writeTrueType(meta: FontMetadata, glyphs: readonly FontGlyph[], kerning: readonly KerningPair[] = [], now = Date.now()): Uint8Array {
  if (glyphs.length === 0) throw new Error('sfnt: at least one glyph (.notdef) required');
  if (glyphs[0].unicode !== 0) throw new Error('sfnt: glyph 0 must be .notdef (unicode 0)');
  const upm = meta.unitsPerEm ?? 1024;
  const em = (f: number) => Math.round(f * upm);
  const names = fontNames(meta);
  const bold = isBold(names.style);
  const italic = isItalic(names.style);
  const ascender = meta.ascender ?? 880;
  const descender = meta.descender ?? -200;
  const lineGap = meta.lineGap ?? 0;
  const vendor = (meta.vendorId ?? 'TYST').padEnd(4, ' ').slice(0, 4);

  const encoded = glyphs.map(encodeGlyph);
  const glyf = new ByteWriter();
  const offsets: number[] = [];
  for (const e of encoded) {
    offsets.push(glyf.length);
    glyf.bytes(e.bytes);
    glyf.align(2);
  }
  offsets.push(glyf.length);
  const glyfBytes = glyf.result();
  const longLoca = glyfBytes.length > 131_070 || offsets.some((o) => o % 2 !== 0);

  let xMin = Infinity;
  let yMin = Infinity;
  let xMax = -Infinity;
  let yMax = -Infinity;
  let minLsb = Infinity;
  let minRsb = Infinity;
  let maxExtent = -Infinity;
  let maxPoints = 0;
  let maxContours = 0;
  encoded.forEach((e, i) => {
    maxPoints = Math.max(maxPoints, e.points);
    maxContours = Math.max(maxContours, e.contours);
    if (!e.bounds) return;
    xMin = Math.min(xMin, e.bounds.xMin);
    yMin = Math.min(yMin, e.bounds.yMin);
    xMax = Math.max(xMax, e.bounds.xMax);
    yMax = Math.max(yMax, e.bounds.yMax);
    const advance = Math.max(0, Math.round(glyphs[i].advanceWidth));
    const inkWidth = e.bounds.xMax - e.bounds.xMin;
    minLsb = Math.min(minLsb, e.bounds.xMin);
    minRsb = Math.min(minRsb, advance - e.bounds.xMin - inkWidth);
    maxExtent = Math.max(maxExtent, e.bounds.xMin + inkWidth);
  });
  const inked = xMin <= xMax;
  const advances = glyphs.map((g) => Math.max(0, Math.min(65535, Math.round(g.advanceWidth))));
  const codes = glyphs.map((g) => g.unicode).filter((c) => c > 0 && c < 0xfffe);
  const seconds = Math.floor(now / 1000) + SFNT_EPOCH_OFFSET;

  const tables = new Map<string, Uint8Array>();
  tables.set(
    'head',
    table((w) => {
      w.u32(0x00010000);
      w.u32(0x00010000);
      w.u32(0);
      w.u32(0x5f0f3cf5);
      w.u16(11);
      w.u16(upm);
      writeDate(w, seconds);
      writeDate(w, seconds);
      w.i16(inked ? xMin : 0);
      w.i16(inked ? yMin : 0);
      w.i16(inked ? xMax : 0);
      w.i16(inked ? yMax : 0);
      w.u16((bold ? 1 : 0) | (italic ? 2 : 0));
      w.u16(8);
      w.i16(2);
      w.i16(longLoca ? 1 : 0);
      w.i16(0);
    }),
  );
  tables.set(
    'hhea',
    table((w) => {
      w.u32(0x00010000);
      w.i16(ascender);
      w.i16(descender);
      w.i16(lineGap);
      w.u16(Math.max(0, ...advances));
      w.i16(inked ? minLsb : 0);
      w.i16(inked ? minRsb : 0);
      w.i16(inked ? maxExtent : 0);
      w.i16(1);
      w.i16(0);
      w.i16(0);
      for (let i = 0; i < 4; i++) w.i16(0);
      w.i16(0);
      w.u16(glyphs.length);
    }),
  );
  tables.set(
    'hmtx',
    table((w) => {
      glyphs.forEach((g, i) => {
        w.u16(advances[i]);
        w.i16(encoded[i].bounds ? encoded[i].bounds!.xMin : Math.round(g.leftSideBearing));
      });
    }),
  );
  tables.set(
    'maxp',
    table((w) => {
      w.u32(0x00010000);
      w.u16(glyphs.length);
      w.u16(maxPoints);
      w.u16(maxContours);
      w.u16(0);
      w.u16(0);
      w.u16(2);
      for (let i = 0; i < 8; i++) w.u16(0);
    }),
  );
  tables.set(
    'name',
    nameTable([
      [0, tidy(meta.copyright)],
      [1, names.family],
      [2, names.style],
      [3, `${vendor.trim() || 'TYST'}.${names.postScript}`],
      [4, names.full],
      [5, tidy(meta.version) || 'Version 1.000'],
      [6, names.postScript],
      [13, tidy(meta.license)],
      [14, tidy(meta.licenseURL)],
      [16, meta.typographicFamily ? names.typographicFamily : ''],
      [17, meta.typographicStyle ? names.typographicStyle : ''],
    ]),
  );
  const mean = advances.reduce((a, b) => a + b, 0) / advances.length;
  tables.set(
    'OS/2',
    table((w) => {
      w.u16(4);
      w.i16(Math.round(mean));
      w.u16(meta.weightClass ?? 400);
      w.u16(5);
      w.u16(0);
      for (const v of [em(0.65), em(0.65), 0, em(0.14), em(0.65), em(0.65), 0, em(0.48)]) w.i16(v);
      w.i16(em(0.05));
      w.i16(em(0.26));
      w.i16(0);
      for (let i = 0; i < 10; i++) w.u8(0);
      w.u32(0x80000007);
      w.u32(0);
      w.u32(0);
      w.u32(0);
      for (let i = 0; i < 4; i++) w.u8(vendor.charCodeAt(i) & 0xff);
      w.u16(bold || italic ? (bold ? 32 : 0) | (italic ? 1 : 0) : 64);
      w.u16(codes.length ? Math.min(...codes) : 0);
      w.u16(codes.length ? Math.max(...codes) : 0);
      w.i16(ascender);
      w.i16(descender);
      w.i16(lineGap);
      w.u16(ascender + em(0.08));
      w.u16(Math.abs(descender) + em(0.08));
      w.u32(0);
      w.u32(0);
      w.i16(meta.xHeight ?? 500);
      w.i16(meta.capHeight ?? 700);
      w.u16(0);
      w.u16(32);
      w.u16(0);
    }),
  );
  tables.set(
    'post',
    table((w) => {
      w.u32(0x00030000);
      w.u32(Math.round((meta.italicAngle ?? 0) * 65536));
      w.i16(-100);
      w.i16(50);
      for (let i = 0; i < 5; i++) w.u32(0);
    }),
  );
  tables.set('cmap', cmapTable(glyphs));
  tables.set('glyf', glyfBytes);
  tables.set(
    'loca',
    table((w) => {
      for (const o of offsets) longLoca ? w.u32(o) : w.u16(o / 2);
    }),
  );
  const pairs = kerningByGlyph(kerning, glyphs);
  if (pairs.length > 0) {
    tables.set('kern', kernTable(pairs));
    tables.set('GPOS', writeGposKerning(pairs));
  }
  return assembleFont(tables);
}
