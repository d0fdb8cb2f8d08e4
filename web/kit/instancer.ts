// Pins a variable TrueType font at one location: applies the glyph variations to the outlines and
// metrics, drops the variation and hinting tables, and writes a static font.
import { ByteReader, ByteWriter, FontFormatError, plainBytes, setI16, setU16, setU32 } from './binary';
import { readAvar, readFvarAxes, resolveLocation } from './axes';
import {
  ARGS_ARE_XY_VALUES,
  SCALED_COMPONENT_OFFSET,
  boundsOf,
  encodeComposite,
  encodeSimple,
  parseGlyph,
  readLoca,
  type Bounds,
  type CompositeGlyph,
  type Glyph,
} from './glyf';
import { readGlyphVariations, readGvar, tupleScalar, type GvarTable } from './gvar';
import { interpolateUntouched } from './iup';
import { pinFeatureVariations } from './featureVariations';
import { pinPositionDeltas } from './positionDeltas';
import { pinMetricsVariations } from './metricsVariations';
import { assembleFont, readDirectory, readTables } from './sfnt';

export interface InstanceResult {
  bytes: Uint8Array;
  /** Tag → value used, for every axis of the font. */
  applied: Record<string, number>;
  /** Requested tags the font does not have. */
  unknown: string[];
}

const TRUETYPE_VERSIONS = new Set([0x00010000, 0x74727565 /* "true" */]);
const REQUIRED_TABLES = ['fvar', 'gvar', 'glyf', 'loca', 'head', 'maxp', 'hhea', 'hmtx'];
const DROPPED_TABLES = new Set([
  'fvar', 'gvar', 'avar', 'HVAR', 'VVAR', 'MVAR', 'STAT', 'cvar',
  'fpgm', 'prep', 'cvt ', 'hdmx', 'LTSH', 'VDMX',
]);
const MAX_COMPONENT_DEPTH = 8;
// No real composite comes near this; a font whose components multiply past it is refused rather
// than resolved into millions of points.
const MAX_RESOLVED_POINTS = 1 << 18;
const PHANTOM_COUNT = 4;
const WIDTH_CLASSES = [50, 62.5, 75, 87.5, 100, 112.5, 125, 150, 200];

export function isInstanceable(bytes: Uint8Array): boolean {
  try {
    const dir = readDirectory(bytes);
    if (!TRUETYPE_VERSIONS.has(dir.sfntVersion)) return false;
    const tags = new Set(dir.tables.map((t) => t.tag));
    return ['fvar', 'gvar', 'glyf', 'loca'].every((t) => tags.has(t));
  } catch {
    return false;
  }
}

interface Metrics {
  advances: number[];
  lsbs: number[];
}

function readMetrics(hmtx: Uint8Array, numberOfHMetrics: number, numGlyphs: number): Metrics {
  const r = new ByteReader(hmtx);
  if (numberOfHMetrics === 0) throw new FontFormatError('hhea: numberOfHMetrics is 0');
  const long = Math.min(numberOfHMetrics, numGlyphs);
  r.need(0, 4 * long + 2 * (numGlyphs - long), 'hmtx');
  const advances: number[] = new Array(numGlyphs);
  const lsbs: number[] = new Array(numGlyphs);
  for (let i = 0; i < numGlyphs; i++) {
    if (i < long) {
      advances[i] = r.u16(i * 4);
      lsbs[i] = r.i16(i * 4 + 2);
    } else {
      advances[i] = advances[long - 1];
      lsbs[i] = r.i16(4 * long + 2 * (i - long));
    }
  }
  return { advances, lsbs };
}

/** Points that the glyph's variations move: outline points or component offsets. */
function variedPoints(g: Glyph): [number[], number[]] {
  if (g.kind === 'simple') return [g.xs.slice(), g.ys.slice()];
  if (g.kind === 'composite') {
    return [
      g.components.map((c) => (c.flags & ARGS_ARE_XY_VALUES ? c.arg1 : 0)),
      g.components.map((c) => (c.flags & ARGS_ARE_XY_VALUES ? c.arg2 : 0)),
    ];
  }
  return [[], []];
}

/** Sums the scaled deltas of every applicable tuple for one glyph. */
function glyphDeltas(
  gvar: GvarTable,
  index: number,
  glyph: Glyph,
  xs: number[],
  ys: number[],
  coords: number[],
): [Float64Array, Float64Array] {
  const n = xs.length;
  const sumX = new Float64Array(n);
  const sumY = new Float64Array(n);
  const outlineCount = n - PHANTOM_COUNT;
  for (const tuple of readGlyphVariations(gvar, index, n)) {
    const scalar = tupleScalar(tuple, coords);
    if (scalar === 0) continue;
    if (!tuple.points) {
      for (let i = 0; i < n; i++) {
        sumX[i] += scalar * tuple.dx[i];
        sumY[i] += scalar * tuple.dy[i];
      }
      continue;
    }
    let dx = new Array<number>(n).fill(0);
    let dy = new Array<number>(n).fill(0);
    const touched = new Array<boolean>(n).fill(false);
    tuple.points.forEach((p, k) => {
      if (p >= n) return;
      touched[p] = true;
      dx[p] = tuple.dx[k];
      dy[p] = tuple.dy[k];
    });
    if (glyph.kind === 'simple' && outlineCount > 0) {
      const ox = interpolateUntouched(xs.slice(0, outlineCount), glyph.endPts, touched, dx.slice(0, outlineCount));
      const oy = interpolateUntouched(ys.slice(0, outlineCount), glyph.endPts, touched, dy.slice(0, outlineCount));
      dx = ox.concat(dx.slice(outlineCount));
      dy = oy.concat(dy.slice(outlineCount));
    }
    for (let i = 0; i < n; i++) {
      sumX[i] += scalar * dx[i];
      sumY[i] += scalar * dy[i];
    }
  }
  return [sumX, sumY];
}

/** Resolves a glyph to its final points, following components through their transforms. */
class OutlineResolver {
  private readonly cache = new Map<number, [number[], number[]]>();
  /** Glyphs being resolved right now: a component that refers back to one of them is a cycle. */
  private readonly resolving = new Set<number>();

  constructor(private readonly glyphs: Glyph[]) {}

  points(index: number, depth = 0): [number[], number[]] {
    const cached = this.cache.get(index);
    if (cached) return cached;
    const g = this.glyphs[index];
    if (g?.kind === 'simple') return [g.xs, g.ys];
    if (g?.kind !== 'composite' || depth >= MAX_COMPONENT_DEPTH || this.resolving.has(index)) return [[], []];
    this.resolving.add(index);
    try {
      const result = this.composite(g, depth);
      this.cache.set(index, result);
      return result;
    } finally {
      this.resolving.delete(index);
    }
  }

  private composite(g: CompositeGlyph, depth: number): [number[], number[]] {
    const xs: number[] = [];
    const ys: number[] = [];
    for (const c of g.components) {
      const [cx, cy] = this.points(c.glyphIndex, depth + 1);
      const [xx, xy, yx, yy] = c.transform;
      const tx = cx.map((x, i) => xx * x + yx * cy[i]);
      const ty = cx.map((x, i) => xy * x + yy * cy[i]);
      let mx: number;
      let my: number;
      if (c.flags & ARGS_ARE_XY_VALUES) {
        if (c.flags & SCALED_COMPONENT_OFFSET) {
          mx = xx * c.arg1 + yx * c.arg2;
          my = xy * c.arg1 + yy * c.arg2;
        } else {
          mx = c.arg1;
          my = c.arg2;
        }
      } else {
        // Point matching: the parent's point arg1 meets the component's point arg2.
        const ok = c.arg1 < xs.length && c.arg2 < tx.length;
        mx = ok ? xs[c.arg1] - tx[c.arg2] : 0;
        my = ok ? ys[c.arg1] - ty[c.arg2] : 0;
      }
      if (xs.length + tx.length > MAX_RESOLVED_POINTS) throw new FontFormatError('glyf: composite glyph too large');
      for (let i = 0; i < tx.length; i++) {
        xs.push(tx[i] + mx);
        ys.push(ty[i] + my);
      }
    }
    return [xs, ys];
  }

  bounds(index: number): Bounds | null {
    const [xs, ys] = this.points(index);
    const b = boundsOf(xs, ys);
    if (!b) return null;
    const r = (v: number) => Math.floor(v + 0.5);
    return { xMin: r(b.xMin), yMin: r(b.yMin), xMax: r(b.xMax), yMax: r(b.yMax) };
  }
}

function nearestWidthClass(wdth: number): number {
  let best = 5;
  for (let c = 1; c <= 9; c++) {
    if (Math.abs(WIDTH_CLASSES[c - 1] - wdth) < Math.abs(WIDTH_CLASSES[best - 1] - wdth)) best = c;
  }
  return best;
}

export function instanceVariableFont(bytes: Uint8Array, requested: Record<string, number>): InstanceResult | null {
  const tables = readTables(bytes);
  if (REQUIRED_TABLES.some((t) => !tables.has(t))) return null;
  const axes = readFvarAxes(tables.get('fvar')!);
  const avarData = tables.get('avar');
  const avar = avarData ? readAvar(avarData, axes.length) : null;
  const location = resolveLocation(axes, avar, requested);

  const head = new ByteReader(tables.get('head')!);
  const longLoca = head.i16(50) === 1;
  const numGlyphs = new ByteReader(tables.get('maxp')!).u16(4);
  const hhea = new ByteReader(tables.get('hhea')!);
  const metrics = readMetrics(tables.get('hmtx')!, hhea.u16(34), numGlyphs);
  const glyf = tables.get('glyf')!;
  const loca = readLoca(tables.get('loca')!, numGlyphs, longLoca, glyf.length);
  const gvar = readGvar(tables.get('gvar')!, axes.length);

  const glyphs: Glyph[] = [];
  for (let i = 0; i < numGlyphs; i++) glyphs.push(parseGlyph(glyf.subarray(loca[i], loca[i + 1])));

  // Move every glyph's points, component offsets and phantom points.
  const leftX: number[] = new Array(numGlyphs);
  const advances: number[] = new Array(numGlyphs);
  for (let i = 0; i < numGlyphs; i++) {
    const g = glyphs[i];
    const [xs, ys] = variedPoints(g);
    const left = g.xMin - metrics.lsbs[i];
    xs.push(left, left + metrics.advances[i], 0, 0);
    ys.push(0, 0, 0, 0);
    const [dx, dy] = glyphDeltas(gvar, i, g, xs, ys, location.coords);
    const nx = xs.map((x, k) => Math.floor(x + dx[k] + 0.5));
    const ny = ys.map((y, k) => Math.floor(y + dy[k] + 0.5));
    const outline = nx.length - PHANTOM_COUNT;
    if (g.kind === 'simple') {
      g.xs = nx.slice(0, outline);
      g.ys = ny.slice(0, outline);
    } else if (g.kind === 'composite') {
      g.components.forEach((c, k) => {
        if (c.flags & ARGS_ARE_XY_VALUES) {
          c.arg1 = nx[k];
          c.arg2 = ny[k];
        }
      });
    }
    leftX[i] = nx[outline];
    advances[i] = Math.max(0, nx[outline + 1] - nx[outline]);
  }

  // Re-encode the outlines with their new bounds and derive the metrics.
  const resolver = new OutlineResolver(glyphs);
  const glyfOut = new ByteWriter();
  const locaOut = new ByteWriter();
  const hmtxOut = new ByteWriter();
  const font = { xMin: Infinity, yMin: Infinity, xMax: -Infinity, yMax: -Infinity };
  const hm = { advanceMax: 0, minLsb: Infinity, minRsb: Infinity, maxExtent: -Infinity };
  for (let i = 0; i < numGlyphs; i++) {
    const g = glyphs[i];
    locaOut.u32(glyfOut.length);
    const b = g.kind === 'empty' ? null : resolver.bounds(i);
    if (g.kind === 'simple' && b) glyfOut.bytes(encodeSimple(g, b));
    else if (g.kind === 'composite' && b) glyfOut.bytes(encodeComposite(g, b));
    glyfOut.align(4);
    const advance = Math.min(65535, advances[i]);
    const lsb = (b ? b.xMin : 0) - leftX[i];
    hmtxOut.u16(advance);
    hmtxOut.i16(lsb);
    hm.advanceMax = Math.max(hm.advanceMax, advance);
    if (b) {
      font.xMin = Math.min(font.xMin, b.xMin);
      font.yMin = Math.min(font.yMin, b.yMin);
      font.xMax = Math.max(font.xMax, b.xMax);
      font.yMax = Math.max(font.yMax, b.yMax);
      const extent = lsb + (b.xMax - b.xMin);
      hm.minLsb = Math.min(hm.minLsb, lsb);
      hm.minRsb = Math.min(hm.minRsb, advance - extent);
      hm.maxExtent = Math.max(hm.maxExtent, extent);
    }
  }
  locaOut.u32(glyfOut.length);

  const out = new Map<string, Uint8Array>();
  for (const [tag, data] of tables) if (!DROPPED_TABLES.has(tag)) out.set(tag, data);
  out.set('glyf', glyfOut.result());
  out.set('loca', locaOut.result());
  out.set('hmtx', hmtxOut.result());
  out.set('hhea', updatedHhea(tables.get('hhea')!, hm, numGlyphs));
  out.set('head', updatedHead(tables.get('head')!, font));
  const os2 = tables.get('OS/2');
  if (os2) out.set('OS/2', updatedOs2(os2, location.applied));
  for (const tag of ['GSUB', 'GPOS']) {
    const layout = tables.get(tag);
    if (layout) out.set(tag, pinFeatureVariations(layout, location.coords));
  }
  const gdef = tables.get('GDEF');
  const gpos = out.get('GPOS');
  if (gdef && gpos) {
    try {
      out.set('GPOS', pinPositionDeltas(gpos, gdef, location.coords));
    } catch {
      // Damaged variation data leaves the default master's positioning, which still works.
    }
  }
  if (gdef) out.set('GDEF', withoutVariationStore(gdef));
  const mvar = tables.get('MVAR');
  if (mvar) {
    try {
      for (const [tag, table] of pinMetricsVariations(mvar, out, location.coords)) out.set(tag, table);
    } catch {
      // Damaged metrics variations leave the default master's metrics.
    }
  }
  const post = out.get('post');
  if (post && 'slnt' in location.applied) out.set('post', updatedPost(post, location.applied.slnt));

  return { bytes: assembleFont(out), applied: location.applied, unknown: location.unknown };
}

function copyAtLeast(data: Uint8Array, size: number, tag: string): Uint8Array {
  if (data.length < size) throw new FontFormatError(`${tag}: table too small`);
  return plainBytes(data).slice();
}

function updatedHhea(
  hhea: Uint8Array,
  hm: { advanceMax: number; minLsb: number; minRsb: number; maxExtent: number },
  numGlyphs: number,
): Uint8Array {
  const t = copyAtLeast(hhea, 36, 'hhea');
  const none = !Number.isFinite(hm.minLsb);
  setU16(t, 10, hm.advanceMax);
  setI16(t, 12, none ? 0 : hm.minLsb);
  setI16(t, 14, none ? 0 : hm.minRsb);
  setI16(t, 16, none ? 0 : hm.maxExtent);
  setU16(t, 34, numGlyphs);
  return t;
}

function updatedHead(head: Uint8Array, b: Bounds): Uint8Array {
  const t = copyAtLeast(head, 54, 'head');
  if (Number.isFinite(b.xMin)) {
    setI16(t, 36, b.xMin);
    setI16(t, 38, b.yMin);
    setI16(t, 40, b.xMax);
    setI16(t, 42, b.yMax);
  }
  setI16(t, 50, 1);
  return t;
}

function updatedOs2(os2: Uint8Array, applied: Record<string, number>): Uint8Array {
  const t = copyAtLeast(os2, 8, 'OS/2');
  if ('wght' in applied) setU16(t, 4, Math.min(1000, Math.max(1, Math.round(applied.wght))));
  if ('wdth' in applied) setU16(t, 6, nearestWidthClass(applied.wdth));
  return t;
}

/**
 * GDEF 1.3 points at the variation store that feeds the positioning deltas. Once they are applied
 * the store has nothing left to do, and without "fvar" it makes the font invalid for browsers'
 * sanitizers, so the link is cut.
 */
function withoutVariationStore(gdef: Uint8Array): Uint8Array {
  const r = new ByteReader(gdef);
  if (gdef.length < 18 || r.u16(0) !== 1 || r.u16(2) < 3) return gdef;
  const t = plainBytes(gdef).slice();
  setU32(t, 14, 0);
  return t;
}

function updatedPost(post: Uint8Array, slnt: number): Uint8Array {
  const t = copyAtLeast(post, 8, 'post');
  setU32(t, 4, Math.round(slnt * 65536) | 0);
  return t;
}

