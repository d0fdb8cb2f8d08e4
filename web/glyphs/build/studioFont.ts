// From the studio's letters to a TrueType file: outline every letter, place it on its fitted
// advance, add .notdef and the spaces, pick the kerning, and write.
import { isSupported } from '../letters/construct';
import { fitContours, needsGeneralOutliner, outlineStroke, toQuadratic, type QuadContour } from '../outline';
import { advanceOf, fitDesign, normaliseSpacing, type Fit, type ManualBearings } from '../spacing';
import { cleanStrokesByLetter } from '../strokes/clean';
import { WORK_AREA, type GlyphParams, type Stroke, type Vec } from '../types';
import { handStrokeContours } from './handStroke';
import { fontSlug, styleFromDials } from './styleFromDials';
import { writeTrueType, type FontGlyph, type FontMetadata, type FontPoint, type KerningPair } from './truetype';

export interface StudioNames {
  copyright?: string;
  license?: string;
  licenseURL?: string;
}

export interface StudioBuildInput {
  strokesByLetter: Readonly<Record<string, readonly Stroke[]>>;
  family: string;
  style?: string;
  params?: Partial<GlyphParams> | null;
  spacing?: unknown;
  /** Pair → value in work-area units; replaces the fitted kerning when given. */
  kern?: Record<string, number> | null;
  pairs?: Record<string, number> | null;
  metrics?: Record<string, ManualBearings> | null;
  names?: StudioNames | null;
  unitsPerEm?: number;
  curves?: boolean;
}

export interface SkippedLetter {
  letter: string;
  reason: string;
}

export interface StudioBuildResult {
  bytes: Uint8Array;
  filename: string;
  metadata: FontMetadata;
  /** Glyphs other than .notdef and the two spaces. */
  glyphCount: number;
  /** Letters left out, in code order. */
  skipped: string[];
  /** Why each was left out. */
  skipReasons: SkippedLetter[];
  /** The pairs handed to the writer, in font units (those that round to zero are not written). */
  kerning: KerningPair[];
}

const DEFAULT_UPM = 1024;
const FALLBACK_FAMILY = 'Typestead Sketch';
const QUAD_TOLERANCE = 1;
const MIN_KERN = 0.002;
const MAX_POINTS = 65_535;
const MAX_COORD = 32_767;
const SHEAR_EPSILON = 1e-9;

export const SKIP_REASONS = {
  notSupported: 'not a letter the studio builds',
  noStrokes: 'nothing drawn',
  noOutline: 'its strokes make no outline',
  tooManyPoints: (n: number) => `${n.toLocaleString('en-US')} points: more than a TrueType glyph can hold (65,535)`,
  outOfRange: 'its ink reaches beyond the coordinates a TrueType glyph can hold (±32,767)',
} as const;

function codeOf(letter: string): number {
  return letter.codePointAt(0) ?? 0;
}

/** The .notdef glyph: a hollow box, so a missing letter shows as one. */
function notdefGlyph(s: number): FontGlyph {
  const x0 = Math.round(0.05 * s);
  const x1 = Math.round(0.45 * s);
  const y1 = Math.round(0.64 * s);
  const t = Math.max(1, Math.round(0.05 * s));
  const box = (a: number, b: number, c: number, d: number, clockwise: boolean): { points: FontPoint[] } => {
    const pts = clockwise
      ? [{ x: a, y: b }, { x: a, y: d }, { x: c, y: d }, { x: c, y: b }]
      : [{ x: a, y: b }, { x: c, y: b }, { x: c, y: d }, { x: a, y: d }];
    return { points: pts.map((p) => ({ ...p, onCurve: true })) };
  };
  return {
    unicode: 0,
    contours: [box(x0, 0, x1, y1, true), box(x0 + t, t, x1 - t, y1 - t, false)],
    advanceWidth: Math.round(0.5 * s),
    leftSideBearing: x0,
  };
}

function spaceGlyph(code: number, advance: number): FontGlyph {
  return { unicode: code, contours: [], advanceWidth: advance, leftSideBearing: 0 };
}

function quadToFont(contours: QuadContour[]): FontPoint[][] {
  return contours.filter((c) => c.points.length >= 3).map((c) => c.points);
}

function strokeContours(stroke: Stroke, map: (p: Vec) => Vec, s: number, curves: boolean): FontPoint[][] {
  if (stroke.outline && stroke.outline.length > 0) return quadToFont(toQuadratic(stroke.outline, map, QUAD_TOLERANCE, true));
  const r = (stroke.size * s) / 2;
  if (stroke.points.length === 0 || !(r > 0)) return [];
  if (needsGeneralOutliner(stroke)) {
    const polygons = outlineStroke(stroke);
    if (curves) return quadToFont(toQuadratic(fitContours(polygons), map, QUAD_TOLERANCE, true));
    // Outers are positive in the y-down work area; the y flip makes them clockwise, as TrueType wants.
    return polygons.filter((p) => p.length >= 3).map((p) => p.map((q) => ({ ...map(q), onCurve: true })));
  }
  return handStrokeContours(stroke.points.map(map), r);
}

interface BuiltGlyph {
  glyph?: FontGlyph;
  reason?: string;
}

/** One letter as a glyph placed on its fitted advance, or the reason it cannot be one. */
export function buildGlyph(letter: string, strokes: readonly Stroke[], fit: Fit, yMid: number, s: number, curves: boolean): BuiltGlyph {
  let shift = (fit.lsb - fit.zLeft) * s;
  const sheared = strokes.find((st) => st.shear && Math.abs(st.shear.k) > SHEAR_EPSILON)?.shear;
  if (sheared) shift += -sheared.k * (sheared.y0 - yMid) * s;
  const map = (p: Vec): Vec => ({ x: p.x * s + shift, y: (WORK_AREA.yBase - p.y) * s });
  const contours = strokes.flatMap((st) => strokeContours(st, map, s, curves));
  if (contours.length === 0) return { reason: SKIP_REASONS.noOutline };
  const points = contours.reduce((n, c) => n + c.length, 0);
  if (points > MAX_POINTS) return { reason: SKIP_REASONS.tooManyPoints(points) };
  let xMin = Infinity;
  for (const c of contours) {
    for (const p of c) {
      if (!Number.isFinite(p.x) || !Number.isFinite(p.y) || Math.abs(Math.round(p.x)) > MAX_COORD || Math.abs(Math.round(p.y)) > MAX_COORD) {
        return { reason: SKIP_REASONS.outOfRange };
      }
      xMin = Math.min(xMin, p.x);
    }
  }
  const advance = advanceOf(fit) * s;
  if (!Number.isFinite(advance) || Math.abs(advance) > 65_535) return { reason: SKIP_REASONS.outOfRange };
  return {
    glyph: {
      unicode: codeOf(letter),
      contours: contours.map((points) => ({ points })),
      advanceWidth: Math.max(1, Math.round(advance)),
      leftSideBearing: Number.isFinite(xMin) ? Math.round(xMin) : 0,
    },
  };
}

/** The naming and vertical metrics of a build. */
export function studioMetadata(input: StudioBuildInput, s: number): FontMetadata {
  const family = input.family.replace(/\s+/g, ' ').trim() || FALLBACK_FAMILY;
  const meta: FontMetadata = { family, unitsPerEm: s, vendorId: 'TYST', version: 'Version 1.000' };
  const dialStyle = input.style?.trim() ? null : styleFromDials(input.params);
  if (input.style?.trim()) meta.style = input.style.trim();
  else if (dialStyle) {
    meta.style = dialStyle.legacyStyle;
    meta.weightClass = dialStyle.weightClass;
    meta.italicAngle = dialStyle.italicAngle;
    if (dialStyle.legacyFamily) {
      meta.family = `${family} ${dialStyle.legacyFamily}`;
      meta.typographicFamily = family;
      meta.typographicStyle = dialStyle.style;
    }
  }
  meta.capHeight = Math.round(0.64 * s);
  meta.xHeight = input.params ? Math.round(s * 0.64 * (input.params.xHeight ?? 0.58)) : Math.round(0.36 * s);
  meta.ascender = Math.round(0.78 * s);
  meta.descender = Math.round(-0.14 * s);
  meta.lineGap = input.spacing != null ? Math.max(0, Math.round((normaliseSpacing(input.spacing).leading - 0.92) * s)) : 0;
  for (const key of ['copyright', 'license', 'licenseURL'] as const) {
    const text = input.names?.[key];
    if (text) meta[key] = text;
  }
  return meta;
}

function fullStyle(meta: FontMetadata): string {
  return meta.typographicStyle ?? meta.style ?? 'Regular';
}

export function buildFontFromStudio(input: StudioBuildInput): StudioBuildResult {
  const s = Number.isFinite(input.unitsPerEm) && input.unitsPerEm! >= 16 && input.unitsPerEm! <= 16384 ? Math.round(input.unitsPerEm!) : DEFAULT_UPM;
  const curves = input.curves !== false;
  const meta = studioMetadata(input, s);
  const strokesByLetter = cleanStrokesByLetter(input.strokesByLetter);
  const skipReasons: SkippedLetter[] = [];
  const buildable: Record<string, Stroke[]> = {};
  const letters = Object.keys(strokesByLetter)
    .filter((l) => [...l].length === 1 && codeOf(l) > 0)
    .sort((a, b) => codeOf(a) - codeOf(b));
  for (const letter of Object.keys(strokesByLetter).filter((l) => !letters.includes(l))) {
    skipReasons.push({ letter, reason: SKIP_REASONS.notSupported });
  }
  for (const letter of letters) {
    if (!isSupported(letter)) skipReasons.push({ letter, reason: SKIP_REASONS.notSupported });
    else if (strokesByLetter[letter].length === 0) skipReasons.push({ letter, reason: SKIP_REASONS.noStrokes });
    else buildable[letter] = strokesByLetter[letter];
  }
  const fit = fitDesign(buildable, input.params ?? null, input.spacing, input.pairs ?? null, input.metrics ?? null);
  const built: FontGlyph[] = [];
  for (const letter of Object.keys(buildable).sort((a, b) => codeOf(a) - codeOf(b))) {
    const letterFit = fit.fits[letter];
    const result = letterFit ? buildGlyph(letter, buildable[letter], letterFit, fit.yMid, s, curves) : { reason: SKIP_REASONS.noOutline };
    if (result.glyph) built.push(result.glyph);
    else skipReasons.push({ letter, reason: result.reason ?? SKIP_REASONS.noOutline });
  }
  const n = built.find((g) => g.unicode === codeOf('n'));
  const spaceAdvance = n ? Math.round(0.5 * n.advanceWidth) : Math.round(0.25 * s);
  const glyphs = [notdefGlyph(s), ...[...built, spaceGlyph(0x20, spaceAdvance), spaceGlyph(0xa0, spaceAdvance)].sort((a, b) => a.unicode - b.unicode)];

  const present = new Set(built.map((g) => g.unicode));
  const kernSource = input.kern ?? fit.kern;
  const kerning: KerningPair[] = [];
  for (const [pair, value] of Object.entries(kernSource ?? {})) {
    const chars = [...pair];
    if (chars.length !== 2 || typeof value !== 'number' || !Number.isFinite(value) || Math.abs(value) < MIN_KERN) continue;
    const left = codeOf(chars[0]);
    const right = codeOf(chars[1]);
    if (!present.has(left) || !present.has(right)) continue;
    kerning.push({ left, right, value: Math.round(value * s) });
  }

  const bytes = writeTrueType(meta, glyphs, kerning);
  skipReasons.sort((a, b) => codeOf(a.letter) - codeOf(b.letter));
  return {
    bytes,
    filename: `${fontSlug(meta.typographicFamily ?? meta.family, fullStyle(meta))}.ttf`,
    metadata: meta,
    glyphCount: built.length,
    skipped: skipReasons.map((r) => r.letter),
    skipReasons,
    kerning,
  };
}
