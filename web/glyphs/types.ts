// Shared vocabulary of the glyph studio. Every coordinate here is in work-area units: a square of
// side 1, x to the right, y DOWNWARD (0 is the top). Letters, outlines, spacing and the font build
// all speak these types; nothing in this file depends on a DOM, storage or the network.

/** A plain point in work-area units. */
export interface Vec {
  x: number;
  y: number;
}

/** A point of a pen path; `w` overrides the stroke's `size` at this point. */
export interface StrokePoint extends Vec {
  w?: number;
}

export type StrokeCap = 'round' | 'butt' | 'square';
export type StrokeJoin = 'round' | 'miter';

/** Half-planes that cut an outline flat: keep y ≥ top, y ≤ bottom, x ≥ left, x ≤ right. */
export interface StrokeClip {
  top?: number;
  bottom?: number;
  left?: number;
  right?: number;
}

/** Horizontal shear applied after outlining: x' = x + (y0 − y) × k. */
export interface StrokeShear {
  k: number;
  y0: number;
}

/** A node of an editable outline; `hin`/`hout` are Bézier handles or null for a straight side. */
export interface ContourNode {
  x: number;
  y: number;
  smooth: boolean;
  hin: Vec | null;
  hout: Vec | null;
}

export type Contour = ContourNode[];

/** What a stroke is, so that the studio can highlight the strokes a rule shaped. */
export type StrokeRole = 'stem' | 'crossbar' | 'diagonal' | 'curve' | 'dot' | 'serif' | 'letter';

/** One pen stroke, or one ready-made outline (serifs, letters taken from a typeface). */
export interface Stroke {
  points: StrokePoint[];
  /** Pen width; a stroke with no points or a size ≤ 0 is never stored. */
  size: number;
  /** End cap; "round" when absent. */
  cap?: StrokeCap;
  /** Corner join; "miter" when absent. */
  join?: StrokeJoin;
  /** Miter length limit in half-widths. */
  miterLimit?: number;
  clip?: StrokeClip;
  shear?: StrokeShear;
  outline?: Contour[];
  role?: StrokeRole;
  /** Only on strokes taken from a typeface: the source glyph's left edge and advance. */
  box?: { x0: number; adv: number };
}

export type Terminal = 'flat' | 'round' | 'serif' | 'slab';

/** The nine numeric dials of the letter engine. */
export type DialKey =
  | 'xHeight'
  | 'weight'
  | 'contrast'
  | 'penAngle'
  | 'width'
  | 'roundness'
  | 'slant'
  | 'aperture'
  | 'serifSize';

/** The nine dials plus the terminal choice. */
export interface GlyphParams {
  /** x-height as a fraction of the cap height. */
  xHeight: number;
  /** Stem width as a fraction of the work area. */
  weight: number;
  /** Thick ÷ thin. */
  contrast: number;
  /** Broad-nib angle in degrees. */
  penAngle: number;
  width: number;
  roundness: number;
  /** Degrees of lean. */
  slant: number;
  aperture: number;
  serifSize: number;
  terminal: Terminal;
}

/** The fixed guides of the work area. */
export const WORK_AREA = {
  yCap: 0.14,
  /** 1.4 % of the work area above the cap line. */
  yAsc: 0.14 - 0.014,
  yBase: 0.78,
  yDesc: 0.92,
  /** yBase − yCap. */
  capHeight: 0.64,
  cx: 0.5,
} as const;

/** Guides and unit widths derived from one parameter set. */
export interface Metrics {
  /** x-height as a length: 0.64 × xHeight. */
  xh: number;
  /** x-height line: yBase − xh. */
  yX: number;
  yCap: number;
  yAsc: number;
  yBase: number;
  yDesc: number;
  /** Lower-case unit width (the "x-unit"): xh × width. */
  u: number;
  /** Capital unit width: 0.64 × width. */
  U: number;
  /** Centre line of the letter. */
  cx: number;
}

export type RuleId =
  | 'overshoot'
  | 'optical-horizontal'
  | 'nib-contrast'
  | 'junction-thinning'
  | 'aperture'
  | 'ascender-over-cap'
  | 'diagonal-stress'
  | 'serif-anchor'
  | 'slant-shear'
  | 'apex-cut'
  | 'weight-cap'
  | 'bowl-proportion';

/** One optical rule the builder applied, with the sentence that says where. */
export interface AppliedRule {
  id: RuleId;
  detail: string;
}

/** The outcome of building one letter; an unknown letter gives supported false and empty lists. */
export interface ConstructionResult {
  letter: string;
  supported: boolean;
  strokes: Stroke[];
  applied: AppliedRule[];
}
