// Variation axes ("fvar"), their "avar" maps, and normalisation of user values to -1…1.
import { ByteReader, FontFormatError } from './binary';

export interface VariationAxis {
  tag: string;
  min: number;
  default: number;
  max: number;
}

/** One axis's segment map: [from, to] pairs in normalised units. */
export type AvarSegments = [number, number][];

export function readFvarAxes(fvar: Uint8Array): VariationAxis[] {
  const r = new ByteReader(fvar);
  const axesOffset = r.u16(4);
  const axisCount = r.u16(8);
  const axisSize = r.u16(10);
  if (axisCount > 0 && axisSize < 20) throw new FontFormatError('fvar: axis records too small');
  r.need(axesOffset, axisCount * axisSize, 'fvar axes');
  const axes: VariationAxis[] = [];
  for (let i = 0; i < axisCount; i++) {
    const at = axesOffset + i * axisSize;
    axes.push({ tag: r.tag(at), min: r.fixed(at + 4), default: r.fixed(at + 8), max: r.fixed(at + 12) });
  }
  return axes;
}

/** The segment maps, or null when the table does not describe exactly `axisCount` axes. */
export function readAvar(avar: Uint8Array, axisCount: number): AvarSegments[] | null {
  const r = new ByteReader(avar);
  if (r.u16(6) !== axisCount) return null;
  const maps: AvarSegments[] = [];
  let at = 8;
  for (let a = 0; a < axisCount; a++) {
    const count = r.u16(at);
    at += 2;
    r.need(at, count * 4, 'avar segment map');
    const map: AvarSegments = [];
    for (let k = 0; k < count; k++, at += 4) map.push([r.f2dot14(at), r.f2dot14(at + 2)]);
    maps.push(map);
  }
  return maps;
}

/** Rounds to the nearest 2.14 value, halves up. */
export function roundF2Dot14(v: number): number {
  return Math.floor(v * 16384 + 0.5) / 16384;
}

export function normalizeValue(v: number, axis: VariationAxis): number {
  if (v < axis.default) return axis.default === axis.min ? 0 : -(axis.default - v) / (axis.default - axis.min);
  if (v > axis.default) return axis.max === axis.default ? 0 : (v - axis.default) / (axis.max - axis.default);
  return 0;
}

export function applyAvar(v: number, map: AvarSegments): number {
  let lower: [number, number] | null = null;
  let higher: [number, number] | null = null;
  for (const pair of map) {
    if (pair[0] === v) return pair[1];
    if (pair[0] < v && (!lower || pair[0] > lower[0])) lower = pair;
    if (pair[0] > v && (!higher || pair[0] < higher[0])) higher = pair;
  }
  if (!lower || !higher) return v;
  return lower[1] + ((v - lower[0]) * (higher[1] - lower[1])) / (higher[0] - lower[0]);
}

export interface ResolvedLocation {
  /** Tag → user value actually used (clamped, else the default). */
  applied: Record<string, number>;
  /** Requested tags the font does not have. */
  unknown: string[];
  /** Normalised coordinate per axis, in fvar order. */
  coords: number[];
}

export function resolveLocation(
  axes: VariationAxis[],
  avar: AvarSegments[] | null,
  requested: Record<string, number>,
): ResolvedLocation {
  const applied: Record<string, number> = {};
  const coords = axes.map((axis, i) => {
    const want = requested[axis.tag];
    const value =
      typeof want === 'number' && Number.isFinite(want) ? Math.min(axis.max, Math.max(axis.min, want)) : axis.default;
    applied[axis.tag] = value;
    let n = roundF2Dot14(normalizeValue(value, axis));
    if (avar && avar[i].length > 0) n = roundF2Dot14(applyAvar(n, avar[i]));
    return n;
  });
  const known = new Set(axes.map((a) => a.tag));
  const unknown = Object.keys(requested).filter((tag) => !known.has(tag));
  return { applied, unknown, coords };
}
