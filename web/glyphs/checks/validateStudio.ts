// Quick checks of the drawn letters before a build: empty letters, pens with no width, strokes
// with no points, and strokes that cross themselves (the fold can become a hole in the font).
import type { Stroke, Vec } from '../types';

export type IssueSeverity = 'warn' | 'info';
export type IssueKind = 'no-strokes' | 'degenerate-brush' | 'empty-stroke' | 'self-intersection';

export interface StudioIssue {
  severity: IssueSeverity;
  letter: string;
  kind: IssueKind;
  message: string;
  strokeIndex?: number;
}

export interface StudioCheck {
  issues: StudioIssue[];
  warnCount: number;
  infoCount: number;
}

const MIN_BRUSH = 0.001;
const DISTINCT = 1e-4;

function distinctPoints(points: readonly Vec[]): Vec[] {
  const out: Vec[] = [];
  for (const p of points) {
    if (!p || !Number.isFinite(p.x) || !Number.isFinite(p.y)) continue;
    const last = out[out.length - 1];
    if (!last || Math.hypot(p.x - last.x, p.y - last.y) >= DISTINCT) out.push(p);
  }
  return out;
}

const orientation = (a: Vec, b: Vec, c: Vec) => Math.sign((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));

function properlyCross(a: Vec, b: Vec, c: Vec, d: Vec): boolean {
  const o1 = orientation(a, b, c);
  const o2 = orientation(a, b, d);
  const o3 = orientation(c, d, a);
  const o4 = orientation(c, d, b);
  return o1 * o2 < 0 && o3 * o4 < 0;
}

/**
 * Whether two non-adjacent segments of a polyline properly cross. Segments are swept by their
 * left end, so a long scribble is not compared pair by pair with everything.
 */
export function polylineCrossesItself(points: readonly Vec[]): boolean {
  if (points.length < 4) return false;
  const segments = points.slice(1).map((b, i) => {
    const a = points[i];
    return { i, a, b, x0: Math.min(a.x, b.x), x1: Math.max(a.x, b.x), y0: Math.min(a.y, b.y), y1: Math.max(a.y, b.y) };
  });
  const byLeft = [...segments].sort((p, q) => p.x0 - q.x0);
  const active: typeof segments = [];
  for (const s of byLeft) {
    for (let k = active.length - 1; k >= 0; k--) if (active[k].x1 < s.x0) active.splice(k, 1);
    for (const t of active) {
      if (Math.abs(t.i - s.i) <= 1 || t.y1 < s.y0 || s.y1 < t.y0) continue;
      if (properlyCross(s.a, s.b, t.a, t.b)) return true;
    }
    active.push(s);
  }
  return false;
}

export function validateStudio(strokesByLetter: Readonly<Record<string, readonly Stroke[]>>): StudioCheck {
  const issues: StudioIssue[] = [];
  for (const [letter, raw] of Object.entries(strokesByLetter ?? {})) {
    if ([...letter].length !== 1) continue;
    const strokes = Array.isArray(raw) ? raw : [];
    if (strokes.length === 0) {
      issues.push({ severity: 'info', letter, kind: 'no-strokes', message: `'${letter}' has no strokes, so it will be omitted from the font.` });
      continue;
    }
    strokes.forEach((stroke, index) => {
      if (!stroke || (stroke.outline && stroke.outline.length > 0)) return;
      const n = index + 1;
      if (!Number.isFinite(stroke.size) || stroke.size < MIN_BRUSH) {
        issues.push({ severity: 'warn', letter, kind: 'degenerate-brush', strokeIndex: index, message: `'${letter}' stroke ${n}: brush size is too small to produce a visible outline.` });
      }
      const points = distinctPoints(Array.isArray(stroke.points) ? stroke.points : []);
      if (points.length === 0) {
        issues.push({ severity: 'warn', letter, kind: 'empty-stroke', strokeIndex: index, message: `'${letter}' stroke ${n}: no points captured. Did the gesture register?` });
        return;
      }
      if (points.length === 1) return;
      if (polylineCrossesItself(points)) {
        issues.push({ severity: 'warn', letter, kind: 'self-intersection', strokeIndex: index, message: `'${letter}' stroke ${n}: the path crosses itself. The rendered glyph may have unintended cutouts.` });
      }
    });
  }
  const warnCount = issues.filter((i) => i.severity === 'warn').length;
  return { issues, warnCount, infoCount: issues.length - warnCount };
}
