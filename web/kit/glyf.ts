// TrueType glyph outlines: parsing the "glyf" records and writing them back without hinting.
import { ByteReader, ByteWriter, FontFormatError, clampInt16 } from './binary';

export interface SimpleGlyph {
  kind: 'simple';
  xMin: number;
  endPts: number[];
  /** Per point: bit 0 on-curve, bit 0x40 overlap. */
  flags: number[];
  xs: number[];
  ys: number[];
}

export interface Component {
  flags: number;
  glyphIndex: number;
  /** x/y offset when the arguments are offsets, else the two point numbers to match. */
  arg1: number;
  arg2: number;
  /** 2x2 transform [xx, xy, yx, yy] (component x' = xx*x + yx*y, y' = xy*x + yy*y). */
  transform: [number, number, number, number];
}

export interface CompositeGlyph {
  kind: 'composite';
  xMin: number;
  components: Component[];
}

export interface EmptyGlyph {
  kind: 'empty';
  xMin: 0;
}

export type Glyph = SimpleGlyph | CompositeGlyph | EmptyGlyph;

export const ON_CURVE = 0x01;
export const OVERLAP_SIMPLE = 0x40;
const X_SHORT = 0x02;
const Y_SHORT = 0x04;
const REPEAT = 0x08;
const X_SAME_OR_POSITIVE = 0x10;
const Y_SAME_OR_POSITIVE = 0x20;

export const ARG_1_AND_2_ARE_WORDS = 0x0001;
export const ARGS_ARE_XY_VALUES = 0x0002;
const WE_HAVE_A_SCALE = 0x0008;
const MORE_COMPONENTS = 0x0020;
const WE_HAVE_AN_X_AND_Y_SCALE = 0x0040;
const WE_HAVE_A_TWO_BY_TWO = 0x0080;
const WE_HAVE_INSTRUCTIONS = 0x0100;
export const SCALED_COMPONENT_OFFSET = 0x0800;
export const UNSCALED_COMPONENT_OFFSET = 0x1000;

const MAX_COMPONENTS = 0xffff;

/** Glyph byte ranges from "loca": numGlyphs + 1 offsets, short (words × 2) or long format. */
export function readLoca(loca: Uint8Array, numGlyphs: number, longFormat: boolean, glyfLength: number): number[] {
  const r = new ByteReader(loca);
  const offsets: number[] = new Array(numGlyphs + 1);
  const size = longFormat ? 4 : 2;
  r.need(0, (numGlyphs + 1) * size, 'loca');
  for (let i = 0; i <= numGlyphs; i++) {
    const off = longFormat ? r.u32(i * 4) : r.u16(i * 2) * 2;
    if (off > glyfLength) throw new FontFormatError(`loca: glyph ${i} offset ${off} beyond glyf`);
    if (i > 0 && off < offsets[i - 1]) throw new FontFormatError(`loca: glyph ${i - 1} has negative length`);
    offsets[i] = off;
  }
  return offsets;
}

export function parseGlyph(data: Uint8Array): Glyph {
  if (data.length === 0) return { kind: 'empty', xMin: 0 };
  const r = new ByteReader(data);
  const numberOfContours = r.i16(0);
  const xMin = r.i16(2);
  if (numberOfContours >= 0) return parseSimple(r, numberOfContours, xMin);
  return parseComposite(r, xMin);
}

function parseSimple(r: ByteReader, numberOfContours: number, xMin: number): Glyph {
  if (numberOfContours === 0) return { kind: 'empty', xMin: 0 };
  const endPts: number[] = [];
  let at = 10;
  for (let i = 0; i < numberOfContours; i++, at += 2) {
    const end = r.u16(at);
    if (i > 0 && end <= endPts[i - 1]) throw new FontFormatError('glyf: contour ends out of order');
    endPts.push(end);
  }
  const numPoints = endPts[endPts.length - 1] + 1;
  const instructionLength = r.u16(at);
  at += 2 + instructionLength;
  const flags: number[] = new Array(numPoints);
  for (let i = 0; i < numPoints; ) {
    const f = r.u8(at++);
    flags[i++] = f;
    if (f & REPEAT) {
      const count = r.u8(at++);
      if (i + count > numPoints) throw new FontFormatError('glyf: flag repeat runs past the last point');
      for (let k = 0; k < count; k++) flags[i++] = f;
    }
  }
  const xs: number[] = new Array(numPoints);
  const ys: number[] = new Array(numPoints);
  let v = 0;
  for (let i = 0; i < numPoints; i++) {
    const f = flags[i];
    if (f & X_SHORT) v += f & X_SAME_OR_POSITIVE ? r.u8(at++) : -r.u8(at++);
    else if (!(f & X_SAME_OR_POSITIVE)) {
      v += r.i16(at);
      at += 2;
    }
    xs[i] = v;
  }
  v = 0;
  for (let i = 0; i < numPoints; i++) {
    const f = flags[i];
    if (f & Y_SHORT) v += f & Y_SAME_OR_POSITIVE ? r.u8(at++) : -r.u8(at++);
    else if (!(f & Y_SAME_OR_POSITIVE)) {
      v += r.i16(at);
      at += 2;
    }
    ys[i] = v;
  }
  return { kind: 'simple', xMin, endPts, flags: flags.map((f) => f & (ON_CURVE | OVERLAP_SIMPLE)), xs, ys };
}

function parseComposite(r: ByteReader, xMin: number): Glyph {
  const components: Component[] = [];
  let at = 10;
  for (;;) {
    if (components.length >= MAX_COMPONENTS) throw new FontFormatError('glyf: too many components');
    const flags = r.u16(at);
    const glyphIndex = r.u16(at + 2);
    at += 4;
    let arg1: number;
    let arg2: number;
    const xy = (flags & ARGS_ARE_XY_VALUES) !== 0;
    if (flags & ARG_1_AND_2_ARE_WORDS) {
      arg1 = xy ? r.i16(at) : r.u16(at);
      arg2 = xy ? r.i16(at + 2) : r.u16(at + 2);
      at += 4;
    } else {
      arg1 = xy ? r.i8(at) : r.u8(at);
      arg2 = xy ? r.i8(at + 1) : r.u8(at + 1);
      at += 2;
    }
    let transform: [number, number, number, number] = [1, 0, 0, 1];
    if (flags & WE_HAVE_A_SCALE) {
      const s = r.f2dot14(at);
      transform = [s, 0, 0, s];
      at += 2;
    } else if (flags & WE_HAVE_AN_X_AND_Y_SCALE) {
      transform = [r.f2dot14(at), 0, 0, r.f2dot14(at + 2)];
      at += 4;
    } else if (flags & WE_HAVE_A_TWO_BY_TWO) {
      transform = [r.f2dot14(at), r.f2dot14(at + 2), r.f2dot14(at + 4), r.f2dot14(at + 6)];
      at += 8;
    }
    components.push({ flags, glyphIndex, arg1, arg2, transform });
    if (!(flags & MORE_COMPONENTS)) break;
  }
  return { kind: 'composite', xMin, components };
}

export interface Bounds {
  xMin: number;
  yMin: number;
  xMax: number;
  yMax: number;
}

export function boundsOf(xs: number[], ys: number[]): Bounds | null {
  if (xs.length === 0) return null;
  let xMin = Infinity;
  let yMin = Infinity;
  let xMax = -Infinity;
  let yMax = -Infinity;
  for (let i = 0; i < xs.length; i++) {
    if (xs[i] < xMin) xMin = xs[i];
    if (xs[i] > xMax) xMax = xs[i];
    if (ys[i] < yMin) yMin = ys[i];
    if (ys[i] > yMax) yMax = ys[i];
  }
  return { xMin, yMin, xMax, yMax };
}

function writeHeader(w: ByteWriter, contours: number, b: Bounds): void {
  w.i16(contours);
  w.i16(b.xMin);
  w.i16(b.yMin);
  w.i16(b.xMax);
  w.i16(b.yMax);
}

/** Writes a simple glyph without instructions; coordinates must already be integers. */
export function encodeSimple(g: SimpleGlyph, bounds: Bounds): Uint8Array {
  const w = new ByteWriter();
  writeHeader(w, g.endPts.length, bounds);
  for (const e of g.endPts) w.u16(e);
  w.u16(0);
  const n = g.xs.length;
  const flags = new Array<number>(n);
  const xBytes = new ByteWriter();
  const yBytes = new ByteWriter();
  let px = 0;
  let py = 0;
  for (let i = 0; i < n; i++) {
    const x = clampInt16(g.xs[i]);
    const y = clampInt16(g.ys[i]);
    let f = g.flags[i] & (ON_CURVE | OVERLAP_SIMPLE);
    f |= encodeDelta(x - px, xBytes, X_SHORT, X_SAME_OR_POSITIVE);
    f |= encodeDelta(y - py, yBytes, Y_SHORT, Y_SAME_OR_POSITIVE);
    flags[i] = f;
    px = x;
    py = y;
  }
  for (const f of flags) w.u8(f);
  w.bytes(xBytes.result());
  w.bytes(yBytes.result());
  return w.result();
}

function encodeDelta(d: number, out: ByteWriter, shortBit: number, sameBit: number): number {
  if (d === 0) return sameBit;
  if (d > -256 && d < 256) {
    out.u8(Math.abs(d));
    return shortBit | (d > 0 ? sameBit : 0);
  }
  out.u16(d & 0xffff);
  return 0;
}

/** Writes a composite glyph: word arguments, no instructions, transform per its scale flags. */
export function encodeComposite(g: CompositeGlyph, bounds: Bounds): Uint8Array {
  const w = new ByteWriter();
  writeHeader(w, -1, bounds);
  g.components.forEach((c, i) => {
    let flags = (c.flags | ARG_1_AND_2_ARE_WORDS) & ~(WE_HAVE_INSTRUCTIONS | MORE_COMPONENTS);
    if (i < g.components.length - 1) flags |= MORE_COMPONENTS;
    w.u16(flags);
    w.u16(c.glyphIndex);
    if (flags & ARGS_ARE_XY_VALUES) {
      w.i16(c.arg1);
      w.i16(c.arg2);
    } else {
      w.u16(c.arg1);
      w.u16(c.arg2);
    }
    const f2 = (v: number) => w.i16(Math.round(v * 16384));
    if (flags & WE_HAVE_A_SCALE) f2(c.transform[0]);
    else if (flags & WE_HAVE_AN_X_AND_Y_SCALE) {
      f2(c.transform[0]);
      f2(c.transform[3]);
    } else if (flags & WE_HAVE_A_TWO_BY_TWO) c.transform.forEach(f2);
  });
  return w.result();
}
