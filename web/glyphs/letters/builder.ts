// The letter builder: pen widths, optical corrections and the drawing primitives that recipes
// call. One builder draws one letter; it records every stroke it makes and every optical rule it
// applies, so the studio can say which rule shaped which part of the letter.
import type {
  AppliedRule,
  Contour,
  ContourNode,
  GlyphParams,
  Metrics,
  RuleId,
  Stroke,
  StrokeCap,
  StrokeClip,
  StrokePoint,
  StrokeRole,
  Vec,
} from '../types';
import { signedArea } from '../outline/geometry';
import { metricsFor } from './params';
import { BOTTOM_OVERSHOOT, CROSSBAR_THINNING, JUNCTION_THINNING, TOP_OVERSHOOT, ruleOrder } from './rules';

const EPS = 1e-6;
const TAU = Math.PI * 2;
/** Samples per full turn of an arc; an arc never has fewer than MIN_ARC_SAMPLES. */
const ARC_SAMPLES_PER_TURN = 56;
const MIN_ARC_SAMPLES = 12;
const BOWL_BISECTION_STEPS = 40;
const DEFAULT_PATH_MITER_LIMIT = 1.6;

export interface ArcSegment {
  cx: number;
  cy: number;
  rx: number;
  ry: number;
  a0: number;
  a1: number;
}

export interface ArcOptions {
  lead?: Vec[];
  tail?: Vec[];
  scale?: number;
  thinStart?: boolean;
  thinEnd?: boolean;
  capStart?: StrokeCap;
  capEnd?: StrokeCap;
  clip?: StrokeClip;
  role?: StrokeRole;
}

export type SerifSide = 'left' | 'right' | 'both' | 'none';

export interface StemOptions {
  cap?: StrokeCap;
  role?: StrokeRole;
  serifTop?: SerifSide;
  serifBottom?: SerifSide;
}

export interface FlushGuides {
  top?: number;
  bottom?: number;
}

export interface LineOptions {
  scale?: number;
  cap?: StrokeCap;
  flush?: FlushGuides;
  clip?: StrokeClip;
  role?: StrokeRole;
}

export interface PathOptions extends LineOptions {
  widths?: number[];
  miterLimit?: number;
}

export interface BowlOptions {
  /** False when the bowl's top stops at a join rather than on a guide. */
  top?: boolean;
  bottom?: boolean;
  flat?: boolean;
}

export interface ArchOptions {
  overshoot?: boolean;
  /** How far short of the right stem the arch stops, in radians (the r's shoulder). */
  open?: number;
}

const pct0 = (v: number) => (v * 100).toFixed(0);
const pct1 = (v: number) => (v * 100).toFixed(1);
const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const lerp = (a: number, b: number, t: number) => a + (b - a) * t;
const rad = (deg: number) => (deg * Math.PI) / 180;

export class LetterBuilder {
  readonly p: GlyphParams;
  readonly letter: string;
  readonly m: Metrics;
  readonly strokes: Stroke[] = [];
  readonly applied: AppliedRule[] = [];
  private readonly logged = new Set<string>();
  /** Serifs drawn so far, so that two that face each other can be kept apart. */
  private readonly serifs: SerifRecord[] = [];

  constructor(params: GlyphParams, letter: string) {
    this.p = params;
    this.letter = letter;
    this.m = metricsFor(params);
  }

  /* ---------------------------------------------------------------- pen widths and guides */

  /** Stem width, held where the lowercase keeps its counters. */
  thick(): number {
    const { contrast, penAngle, weight } = this.p;
    const xh = this.m.xh;
    const s = Math.abs(Math.sin(rad(penAngle)));
    const r = 1 / contrast + (1 - 1 / contrast) * s;
    const cap = Math.min(xh * 0.5, (xh * 0.47 * 0.75) / Math.max(1e-6, r));
    if (weight > cap + EPS) {
      this.rule(
        'weight-cap',
        `stem held at ${pct1(cap)}% of the em (the dial asks ${pct1(weight)}%) at this x-height and contrast`,
      );
      return cap;
    }
    return weight;
  }

  thin(): number {
    return this.thick() / this.p.contrast;
  }

  hbar(): number {
    const thick = this.thick();
    const bar = Math.min(this.thin(), thick * (1 - CROSSBAR_THINNING));
    this.rule('optical-horizontal', `crossbar ${pct0(bar / thick)}% of stem`);
    return bar;
  }

  /** Pen width for a stroke running at `angle` radians. */
  nib(angle: number): number {
    const thick = this.thick();
    const thin = this.thin();
    if (thick - thin < EPS) return thick;
    return thin + (thick - thin) * Math.abs(Math.sin(angle + rad(this.p.penAngle)));
  }

  endCap(): StrokeCap {
    return this.p.terminal === 'round' ? 'round' : 'butt';
  }

  /** Half the width of a horizontal stroke. */
  inset(): number {
    return this.nib(0) / 2;
  }

  private roundness(): number {
    return clamp(this.p.roundness, 0, 1);
  }

  ot(): number {
    return TOP_OVERSHOOT * (0.1 + 0.9 * this.roundness());
  }

  ob(): number {
    return BOTTOM_OVERSHOOT * (0.1 + 0.9 * this.roundness());
  }

  /** Centre line of a stroke whose top edge overshoots guide y. */
  guideTop(y: number): number {
    return y - this.ot() + this.inset();
  }

  /** Centre line of a stroke whose bottom edge overshoots guide y. */
  guideBottom(y: number): number {
    return y + this.ob() - this.inset();
  }

  /** The aperture angle: how far open letters stop short of closing. */
  apertureAngle(): number {
    return (0.12 + 0.2 * this.p.aperture) * Math.PI;
  }

  /** Superellipse exponent: 2 (an ellipse) at roundness 1, 4.6 at roundness 0. */
  exponent(): number {
    return 2 + (1 - this.roundness()) * 2.6;
  }

  onGuide(y: number): boolean {
    const { yCap, yAsc, yX, yBase, yDesc } = this.m;
    return [yCap, yAsc, yX, yBase, yDesc].some((g) => Math.abs(y - g) < EPS);
  }

  /* ---------------------------------------------------------------- log and storage */

  rule(id: RuleId, detail: string): void {
    const key = `${id}\u0000${detail}`;
    if (this.logged.has(key)) return;
    this.logged.add(key);
    this.applied.push({ id, detail });
  }

  push(stroke: Stroke): void {
    if (stroke.points.length === 0 || !(stroke.size > 0)) return;
    this.strokes.push(stroke);
  }

  /* ---------------------------------------------------------------- geometry */

  superPoint(cx: number, cy: number, rx: number, ry: number, a: number): Vec {
    const e = 2 / this.exponent();
    const c = Math.cos(a);
    const s = Math.sin(a);
    return {
      x: cx + rx * Math.sign(c) * Math.abs(c) ** e,
      y: cy + ry * Math.sign(s) * Math.abs(s) ** e,
    };
  }

  /** How far a mitred corner of the given half-angle runs past its vertex. */
  tip(halfAngle: number, width: number, limit = DEFAULT_PATH_MITER_LIMIT): number {
    const h = width / 2;
    if (this.p.terminal === 'round') return h;
    return Math.min(h / Math.max(0.001, Math.sin(halfAngle)), limit * h);
  }

  /**
   * The lowest (direction +1) or highest (direction −1) y that the outline of a path corner
   * reaches, following how the outliner builds the outer side of a join: a round join is an arc of
   * the half-width; a miter is its point, or, past the limit, the miter cut square.
   */
  cornerExtent(prev: Vec, v: Vec, next: Vec, width: number, limit: number, direction: 1 | -1): number {
    const h = width / 2;
    // A round join is drawn as a polygon whose steps come to at most about 1.25 × π/10; its
    // extreme may fall between two vertices, so count only the chord's depth and let the clip
    // cut the rest flat on the line.
    if (this.p.terminal === 'round') return v.y + direction * h * Math.cos(Math.PI / 16);
    const a = unit(v.x - prev.x, v.y - prev.y);
    const b = unit(next.x - v.x, next.y - v.y);
    if (!a || !b) return v.y + direction * h;
    const na = { x: -a.y, y: a.x };
    const nb = { x: -b.y, y: b.x };
    const turn = a.x * b.y - a.y * b.x;
    const s = turn < 0 ? 1 : -1;
    const dl = unit(na.x + nb.x, na.y + nb.y);
    if (!dl) return v.y + direction * h;
    const miter = h / Math.max(0.001, dl.x * na.x + dl.y * na.y);
    const ys: number[] = [];
    if (miter <= limit * h) {
      ys.push(v.y + s * dl.y * miter);
    } else {
      const along = Math.sqrt(Math.max(0, (limit * h) ** 2 - h * h));
      ys.push(v.y + s * na.y * h + a.y * along, v.y + s * nb.y * h - b.y * along);
    }
    ys.push(v.y + s * na.y * h, v.y + s * nb.y * h);
    return direction > 0 ? Math.max(...ys) : Math.min(...ys);
  }

  /** Centre and half-height of an ellipse whose stroke edges overshoot the guides. */
  overshootY(top: number, bottom: number, which: { top?: boolean; bottom?: boolean } = {}): { cy: number; ry: number } {
    const doTop = which.top !== false;
    const doBottom = which.bottom !== false;
    const inset = this.inset();
    const a = (doTop ? top - this.ot() : top) + inset;
    const c = (doBottom ? bottom + this.ob() : bottom) - inset;
    const parts: string[] = [];
    if (doTop) parts.push(`top +${pct1(this.ot())}%`);
    if (doBottom) parts.push(`bottom +${pct1(this.ob())}%`);
    if (parts.length > 0) this.rule('overshoot', parts.join(', '));
    return { cy: (a + c) / 2, ry: (c - a) / 2 };
  }

  /**
   * Makes a slanted stroke end exactly on a guide. A round end is pulled in so its cap touches the
   * guide; a square end is pushed past the guide and the guide becomes a clip that cuts it flat.
   */
  flushEnds(
    points: StrokePoint[],
    cap: StrokeCap,
    widths: { start: number; end: number },
    flush: FlushGuides = {},
  ): { points: StrokePoint[]; clip?: StrokeClip } {
    const out = points.map((q) => ({ ...q }));
    let clip: StrokeClip | undefined;
    const n = out.length;
    if (n < 2) return { points: out };
    const ends: Array<[number, number, number]> = [
      [0, 1, widths.start],
      [n - 1, n - 2, widths.end],
    ];
    for (const [i, j, width] of ends) {
      const pt = out[i];
      const guide =
        flush.top !== undefined && Math.abs(pt.y - flush.top) < EPS
          ? 'top'
          : flush.bottom !== undefined && Math.abs(pt.y - flush.bottom) < EPS
            ? 'bottom'
            : null;
      if (!guide) continue;
      const nb = points[j];
      const dx = nb.x - points[i].x;
      const dy = nb.y - points[i].y;
      const len = Math.hypot(dx, dy);
      if (len < EPS) continue;
      const tx = dx / len;
      const ty = dy / len;
      if (Math.abs(ty) < EPS) continue;
      if (cap !== 'round' && Math.abs(tx) < EPS) continue;
      if (cap === 'round') {
        const d = width / 2 / Math.abs(ty);
        pt.x += tx * d;
        pt.y += ty * d;
      } else {
        const d = width / Math.abs(ty);
        pt.x -= tx * d;
        pt.y -= ty * d;
        clip = { ...clip, [guide]: guide === 'top' ? flush.top : flush.bottom };
      }
    }
    return { points: out, clip };
  }

  /* ---------------------------------------------------------------- primitives */

  stem(x: number, yA: number, yB: number, options: StemOptions = {}): void {
    const a = this.nib(Math.PI / 2);
    if (this.p.contrast > 1.05 && this.p.penAngle > 1) {
      this.rule('nib-contrast', `stem ${pct0(a / this.thick())}% of full weight at ${this.p.penAngle}° stress`);
    }
    const top = Math.min(yA, yB);
    const bottom = Math.max(yA, yB);
    const cap = options.cap ?? this.endCap();
    let t = top;
    let b = bottom;
    if (cap === 'round') {
      if (this.onGuide(top)) t += a / 2;
      if (this.onGuide(bottom)) b -= a / 2;
      if (b <= t) {
        const mid = (top + bottom) / 2;
        t = mid - 1e-4;
        b = mid + 1e-4;
      }
    }
    this.push({
      points: [
        { x, y: t },
        { x, y: b },
      ],
      size: a,
      cap,
      role: options.role ?? 'stem',
    });
    this.serif(x, top, 'top', options.serifTop ?? 'left');
    this.serif(x, bottom, 'bottom', options.serifBottom ?? 'both');
  }

  crossbar(x1: number, x2: number, y: number, options: { width?: number; cap?: StrokeCap; role?: StrokeRole } = {}): void {
    const width = options.width ?? this.hbar();
    this.push({
      points: [
        { x: Math.min(x1, x2), y },
        { x: Math.max(x1, x2), y },
      ],
      size: width,
      cap: options.cap ?? this.endCap(),
      role: options.role ?? 'crossbar',
    });
  }

  diagonal(x1: number, y1: number, x2: number, y2: number, options: LineOptions = {}): void {
    const angle = Math.atan2(y2 - y1, x2 - x1);
    let width = this.nib(angle) * (options.scale ?? 1);
    if (this.p.contrast > 1.05) {
      this.rule(
        'diagonal-stress',
        `diagonal at ${Math.round(Math.abs((angle * 180) / Math.PI))}° drawn at ${pct0(width / this.thick())}% of stem`,
      );
    }
    width = Math.max(width, 0.9 * this.thin());
    const cap = options.cap ?? this.endCap();
    const flushed = this.flushEnds(
      [
        { x: x1, y: y1 },
        { x: x2, y: y2 },
      ],
      cap,
      { start: width, end: width },
      options.flush,
    );
    this.push({
      points: flushed.points,
      size: width,
      cap,
      clip: mergeClip(options.clip, flushed.clip),
      role: options.role ?? 'diagonal',
    });
  }

  /** Widths a path would give its segments and points; used to place apexes before drawing. */
  pathWidths(points: Vec[], options: { scale?: number; widths?: number[] } = {}): { segments: number[]; points: number[] } {
    const scale = options.scale ?? 1;
    const floor = 0.9 * this.thin();
    const segments: number[] = [];
    for (let i = 0; i + 1 < points.length; i++) {
      const a = Math.atan2(points[i + 1].y - points[i].y, points[i + 1].x - points[i].x);
      segments.push(Math.max(this.nib(a) * scale, floor));
    }
    const widths = points.map((_, i) => {
      const given = options.widths?.[i];
      if (given !== undefined) return given;
      if (i === 0) return segments[0];
      if (i === points.length - 1) return segments[segments.length - 1];
      return (segments[i - 1] + segments[i]) / 2;
    });
    return { segments, points: widths };
  }

  path(points: Vec[], options: PathOptions = {}): void {
    if (points.length < 2) return;
    const { segments, points: widths } = this.pathWidths(points, options);
    if (this.p.contrast > 1.05) {
      const thick = this.thick();
      this.rule(
        'diagonal-stress',
        `path segments from ${pct0(Math.min(...segments) / thick)}% to ${pct0(Math.max(...segments) / thick)}% of stem`,
      );
    }
    const miterLimit = options.miterLimit ?? DEFAULT_PATH_MITER_LIMIT;
    const cap = options.cap ?? this.endCap();
    const flushed = this.flushEnds(
      points.map((q, i) => ({ x: q.x, y: q.y, w: widths[i] })),
      cap,
      { start: segments[0], end: segments[segments.length - 1] },
      options.flush,
    );
    const clip = mergeClip(options.clip, flushed.clip);
    if (clip) this.logApexCuts(flushed.points, widths, miterLimit, clip);
    this.push({
      points: flushed.points.map((q, i) => ({ x: q.x, y: q.y, w: widths[i] })),
      size: Math.max(...segments),
      cap,
      join: this.p.terminal === 'round' ? 'round' : 'miter',
      miterLimit,
      clip,
      role: options.role ?? 'diagonal',
    });
  }

  private logApexCuts(points: Vec[], widths: number[], miterLimit: number, clip: StrokeClip): void {
    for (let i = 1; i + 1 < points.length; i++) {
      const [prev, v, next] = [points[i - 1], points[i], points[i + 1]];
      if (clip.top !== undefined) {
        const reach = this.cornerExtent(prev, v, next, widths[i], miterLimit, -1);
        if (reach < clip.top - EPS) {
          this.rule(
            'apex-cut',
            `corner cut flat at the top guide (its point would have reached ${pct0((clip.top - reach) / 0.64)}% of the cap height past it)`,
          );
        }
      }
      if (clip.bottom !== undefined) {
        const reach = this.cornerExtent(prev, v, next, widths[i], miterLimit, 1);
        if (reach > clip.bottom + EPS) {
          this.rule(
            'apex-cut',
            `corner cut flat at the bottom guide (its point would have reached ${pct0((reach - clip.bottom) / 0.64)}% of the cap height past it)`,
          );
        }
      }
    }
  }

  dot(x: number, y: number): void {
    this.push({ points: [{ x, y }], size: this.thick() * 1.05, cap: 'round', role: 'dot' });
  }

  arc(cx: number, cy: number, rx: number, ry: number, a0: number, a1: number, options: ArcOptions = {}): void {
    this.arcChain([{ cx, cy, rx, ry, a0, a1 }], options);
  }

  arcChain(segments: ArcSegment[], options: ArcOptions = {}): void {
    const pts: Vec[] = [];
    const add = (q: Vec) => {
      const last = pts[pts.length - 1];
      if (last && Math.hypot(q.x - last.x, q.y - last.y) < EPS) return;
      pts.push(q);
    };
    for (const q of options.lead ?? []) add(q);
    for (const s of segments) {
      const steps = Math.max(MIN_ARC_SAMPLES, Math.round((Math.abs(s.a1 - s.a0) / TAU) * ARC_SAMPLES_PER_TURN));
      for (let k = 0; k <= steps; k++) add(this.superPoint(s.cx, s.cy, s.rx, s.ry, s.a0 + ((s.a1 - s.a0) * k) / steps));
    }
    for (const q of options.tail ?? []) add(q);
    if (pts.length < 2) return;

    const n = pts.length - 1;
    const scale = options.scale ?? 1;
    const widths = pts.map((_, k) => {
      const a = pts[Math.max(0, k - 1)];
      const b = pts[Math.min(n, k + 1)];
      return this.nib(Math.atan2(b.y - a.y, b.x - a.x)) * scale;
    });
    const c = Math.max(4, Math.round(n * 0.25));
    if (options.thinStart) {
      for (let k = 0; k < c && k <= n; k++) widths[k] *= lerp(1 - JUNCTION_THINNING, 1, Math.sin(((k / c) * Math.PI) / 2));
    }
    if (options.thinEnd) {
      for (let k = 0; k < c && k <= n; k++) widths[n - k] *= lerp(1 - JUNCTION_THINNING, 1, Math.sin(((k / c) * Math.PI) / 2));
    }
    const floor = 0.6 * this.thin();
    for (let k = 0; k <= n; k++) widths[k] = Math.max(widths[k], floor);

    if (options.thinStart || options.thinEnd) this.rule('junction-thinning', 'join narrowed 16% into the stem');
    if (this.p.contrast > 1.05) {
      const thick = this.thick();
      this.rule('nib-contrast', `curve from ${pct0(Math.min(...widths) / thick)}% to ${pct0(Math.max(...widths) / thick)}% of stem`);
    }

    const capStart = options.capStart ?? 'round';
    const capEnd = options.capEnd ?? 'round';
    const role = options.role ?? 'curve';
    const withWidths = pts.map((q, k) => ({ x: q.x, y: q.y, w: widths[k] }));
    const store = (from: number, to: number, cap: StrokeCap) => {
      const part = withWidths.slice(from, to + 1);
      this.push({ points: part, size: Math.max(...part.map((q) => q.w)), cap, join: 'round', clip: options.clip, role });
    };
    if (capStart === capEnd) {
      store(0, n, capStart);
    } else {
      const g = Math.floor(n / 2);
      store(0, Math.min(n, g + 1), capStart);
      store(g, n, capEnd);
    }
  }

  /** A bowl attached to a stem at x that leaves the stem flat, swells and returns flat. */
  bowl(x: number, top: number, bottom: number, width: number, side: 'left' | 'right', options: BowlOptions = {}): void {
    if (options.flat) {
      this.flatBowl(x, top, bottom, width, side, options);
      return;
    }
    const guides = options.top !== false && options.bottom !== false;
    const h = guides ? this.ot() : 0;
    const f = guides ? this.ob() : 0;
    const inset = this.inset();
    const yTop = top - h + inset;
    const yBottom = bottom + f - inset;
    const v = (yTop + yBottom) / 2;
    const ry = (yBottom - yTop) / 2;
    if (guides) this.rule('overshoot', `bowl top +${pct1(h)}%, bottom +${pct1(f)}%, away from the stem`);
    this.rule('bowl-proportion', `${side} bowl, ${pct0(width / this.m.u)}% of the x-unit wide`);

    const n = this.exponent();
    const drop = (z: number) =>
      width - z <= 1e-6 ? Infinity : ry * (1 - (1 - Math.min(1, z / (width - z)) ** n) ** (1 / n));
    const k = Math.max(h, f);
    let C = 0;
    if (k > 0) {
      if (drop(width / 2) <= k) C = width / 2;
      else {
        let lo = 0;
        let hi = width / 2;
        for (let i = 0; i < BOWL_BISECTION_STEPS; i++) {
          const mid = (lo + hi) / 2;
          if (drop(mid) < k) lo = mid;
          else hi = mid;
        }
        C = (lo + hi) / 2;
      }
    }
    const R = width - C;
    const N = Math.asin(Math.min(1, Math.min(1, C / R) ** (n / 2)));
    const dir = side === 'right' ? 1 : -1;
    const centre = x + dir * C;
    const a0 = side === 'right' ? -Math.PI / 2 - N : Math.PI / 2 - N;
    const a1 = side === 'right' ? Math.PI / 2 + N : (3 * Math.PI) / 2 + N;
    const start = this.superPoint(centre, v, R, ry, a0);
    const end = this.superPoint(centre, v, R, ry, a1);
    const stemHalf = this.nib(Math.PI / 2) / 2;
    const into = x - dir * (stemHalf + 0.25 * this.thin());
    const far = x - dir * stemHalf;
    this.arc(centre, v, R, ry, a0, a1, {
      lead: [{ x: into, y: start.y }],
      tail: [{ x: into, y: end.y }],
      thinStart: true,
      thinEnd: true,
      capStart: 'butt',
      capEnd: 'butt',
      clip: { top: top - h, bottom: bottom + f, ...(side === 'right' ? { left: far } : { right: far }) },
    });
  }

  /** The capital bowls of B, D, P and R: a flat run out of the stem, then a half superellipse. */
  flatBowl(x: number, top: number, bottom: number, width: number, side: 'left' | 'right', options: BowlOptions = {}): void {
    const inset = this.inset();
    const topGuide = options.top !== false;
    const bottomGuide = options.bottom !== false;
    const yTop = topGuide ? top + inset : top;
    const yBottom = bottomGuide ? bottom - inset : bottom;
    const run = width * Math.min(0.5, Math.max(0.12, 0.15 + (1 - this.roundness()) * 0.75));
    const v = Math.max(0.6 * this.thick(), width - run);
    this.rule(
      'bowl-proportion',
      `${side} bowl, ${pct0(width / this.m.u)}% of the x-unit wide, flat for ${pct0(run / width)}% before the curve`,
    );
    const dir = side === 'right' ? 1 : -1;
    const centre = x + dir * (width - v);
    const cy = (yTop + yBottom) / 2;
    const ry = (yBottom - yTop) / 2;
    const stemHalf = this.nib(Math.PI / 2) / 2;
    const into = x - dir * (stemHalf + 0.25 * this.thin());
    const far = x - dir * stemHalf;
    const a0 = side === 'right' ? -Math.PI / 2 : Math.PI / 2;
    const a1 = side === 'right' ? Math.PI / 2 : (3 * Math.PI) / 2;
    const clip: StrokeClip = side === 'right' ? { left: far } : { right: far };
    if (topGuide) clip.top = top;
    if (bottomGuide) clip.bottom = bottom;
    this.arc(centre, cy, v, ry, a0, a1, {
      lead: [{ x: into, y: a0 === -Math.PI / 2 ? yTop : yBottom }],
      tail: [{ x: into, y: a0 === -Math.PI / 2 ? yBottom : yTop }],
      capStart: 'butt',
      capEnd: 'butt',
      clip,
    });
  }

  /** The shoulder of h, m, n and r; returns the height where the right stem begins. */
  arch(xL: number, xR: number, y: number, depth: number, options: ArchOptions = {}): number {
    const c = (xR - xL) / 2;
    const overshoot = options.overshoot !== false;
    const edge = overshoot ? y - this.ot() : y;
    if (overshoot) this.rule('overshoot', `arch top +${pct1(this.ot())}%`);
    const top = edge + this.inset();
    const cy = top + depth;
    const open = options.open;
    this.arc(xL + c, cy, c, depth, Math.PI - 0.14, open !== undefined ? TAU - open : TAU + 0.14, {
      thinStart: true,
      capStart: 'butt',
      capEnd: open !== undefined ? this.endCap() : 'butt',
      clip: { top: edge, left: xL - this.nib(Math.PI / 2) / 2 },
    });
    return cy;
  }

  serif(x: number, y: number, where: 'top' | 'bottom', side: SerifSide): void {
    const terminal = this.p.terminal;
    if ((terminal !== 'serif' && terminal !== 'slab') || side === 'none') return;
    const slab = terminal === 'slab';
    const c = this.thick();
    const w = this.nib(Math.PI / 2);
    const h = c * (0.6 + 1.5 * this.p.serifSize);
    const f = slab ? 0.85 * c : Math.max(this.thin(), 0.28 * c);
    const hairline = this.p.contrast >= 3.5;
    const b = Math.min(slab ? 0.3 * f : f * (hairline ? 0.25 : 1.25), 0.7 * Math.max(0, h - w / 2), 0.75 * c);
    const tipThickness = !slab && !hairline ? 0.78 * f : f;
    this.rule(
      'serif-anchor',
      `${terminal} ${where} serif, ${((2 * h) / c).toFixed(1)}× stem wide, ${b > f / 2 ? 'bracketed' : 'nearly square'}`,
    );
    const sides: Array<1 | -1> = side === 'both' ? [-1, 1] : side === 'left' ? [-1] : [1];
    const inward = where === 'bottom' ? -1 : 1;
    for (const dir of sides) {
      const stroke: Stroke = { points: [], size: f, cap: 'butt', role: 'serif' };
      const record: SerifRecord = { stroke, x, y, dir, inward, dims: { h, w, f, b, tipThickness }, slab };
      shapeSerif(this, record);
      this.push(stroke);
      this.serifs.push(record);
    }
  }

  /**
   * Long serifs on stems that stand close together (the feet of n, m, h, or a k's leg beside its
   * stem) would run into each other and close the counter at the line. Serifs that face each
   * other on the same line are shortened to leave a gap of 0.6 stem between their tips; one that
   * would no longer reach past its stem is left out.
   */
  private separateSerifs(): void {
    const gap = 0.6 * this.thick();
    const dropped = new Set<Stroke>();
    for (const a of this.serifs) {
      if (a.dir !== 1) continue;
      for (const c of this.serifs) {
        if (c.dir !== -1 || c.x <= a.x || Math.abs(c.y - a.y) > 1e-9 || c.inward !== a.inward) continue;
        const room = (c.x - a.x - gap) / 2;
        for (const s of [a, c]) {
          if (s.dims.h <= room) continue;
          const h = room;
          if (h < s.dims.w / 2 + 0.2 * s.dims.f) {
            dropped.add(s.stroke);
            continue;
          }
          const bracket = Math.min(s.dims.b, 0.7 * Math.max(0, h - s.dims.w / 2));
          s.dims = { ...s.dims, h, b: bracket };
          shapeSerif(this, s);
        }
      }
    }
    if (dropped.size === 0) return;
    const kept = this.strokes.filter((s) => !dropped.has(s));
    this.strokes.length = 0;
    this.strokes.push(...kept);
  }

  /**
   * One serif as a ready outline: along the guide from the stem centre to the tip, up (or down) by
   * the tip thickness, back to the stem edge through a bracket of radius b, then to the centre.
   */
  serifShape(
    x: number,
    y: number,
    dir: 1 | -1,
    inward: 1 | -1,
    s: { h: number; w: number; f: number; b: number; tipThickness: number },
  ): Contour {
    const pts: Vec[] = [
      { x, y },
      { x: x + dir * s.h, y },
      { x: x + dir * s.h, y: y + inward * s.tipThickness },
    ];
    const edge = x + dir * (s.w / 2);
    if (s.b > 1e-6) {
      // Concave quarter circle from the serif's top surface up into the stem's side.
      const ccx = edge + dir * s.b;
      const ccy = y + inward * (s.f + s.b);
      for (let i = 0; i <= 8; i++) {
        const t = ((i / 8) * Math.PI) / 2;
        pts.push({ x: ccx - dir * s.b * Math.sin(t), y: ccy - inward * s.b * Math.cos(t) });
      }
    } else {
      pts.push({ x: edge, y: y + inward * s.f });
    }
    pts.push({ x, y: y + inward * (s.f + s.b) });
    if (signedArea(pts) < 0) pts.reverse();
    return pts.map((q): ContourNode => ({ x: q.x, y: q.y, smooth: false, hin: null, hout: null }));
  }

  /** Applies the slant and hands back the strokes and the log in catalogue order. */
  finish(): { strokes: Stroke[]; applied: AppliedRule[] } {
    this.separateSerifs();
    const k = Math.tan(rad(this.p.slant));
    if (Math.abs(k) > 1e-6) {
      this.rule('slant-shear', `${this.p.slant.toFixed(1)}° around the baseline`);
      const y0 = this.m.yBase;
      const shearX = (q: Vec) => q.x + (y0 - q.y) * k;
      for (const s of this.strokes) {
        s.shear = { k, y0 };
        if (s.outline) {
          s.outline = s.outline.map((contour) =>
            contour.map((node) => ({
              ...node,
              x: shearX(node),
              hin: node.hin ? { x: shearX(node.hin), y: node.hin.y } : null,
              hout: node.hout ? { x: shearX(node.hout), y: node.hout.y } : null,
            })),
          );
        }
      }
    }
    const applied = this.applied
      .map((r, i) => ({ r, i }))
      .sort((a, b) => ruleOrder(a.r.id) - ruleOrder(b.r.id) || a.i - b.i)
      .map(({ r }) => r);
    return { strokes: this.strokes, applied };
  }
}

interface SerifDims {
  h: number;
  w: number;
  f: number;
  b: number;
  tipThickness: number;
}

interface SerifRecord {
  stroke: Stroke;
  x: number;
  y: number;
  dir: 1 | -1;
  inward: 1 | -1;
  dims: SerifDims;
  slab: boolean;
}

/** (Re)builds a serif stroke's outline and centre line from its record. */
function shapeSerif(builder: LetterBuilder, r: SerifRecord): void {
  const { x, y, dir, inward, dims } = r;
  r.stroke.outline = [builder.serifShape(x, y, dir, inward, dims)];
  r.stroke.points = [
    { x, y: y + (inward * dims.f) / 2 },
    { x: x + dir * dims.h, y: y + (inward * dims.f) / 2 },
  ];
}

function unit(x: number, y: number): Vec | null {
  const len = Math.hypot(x, y);
  return len < 1e-12 ? null : { x: x / len, y: y / len };
}

function mergeClip(a: StrokeClip | undefined, b: StrokeClip | undefined): StrokeClip | undefined {
  if (!a && !b) return undefined;
  return { ...a, ...b };
}
