// Keeping stored and drawn strokes sound before anything measures or writes them: non-finite
// values are dropped, hand strokes are thinned within half a font unit (the kernel's crossing test
// is pairwise, so a 16,000-point scribble would take seconds), and positions are held inside the
// range that loading reads as work-area units.
import { Clipper, type PathD } from 'clipper2-ts';
import type { Contour, ContourNode, Stroke, StrokePoint, Vec } from '../types';

/** Half a font unit at the default 1024 units per em. */
export const HAND_SIMPLIFY_TOLERANCE = 0.5 / 1024;
/** Loading takes any coordinate beyond ±2 (or a size above 1) for canvas pixels. */
export const WORK_LIMIT = 2;
export const SIZE_LIMIT = 1;
export const MIN_SIZE = 0.001;

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** True for a stroke the student drew: round pen, one width, no outline. */
export function isHandStroke(stroke: Stroke): boolean {
  return !stroke.outline?.length && !stroke.join && !stroke.clip && !stroke.shear && (!stroke.cap || stroke.cap === 'round') && !stroke.points.some((p) => p.w != null);
}

function cleanVec(v: unknown): Vec | null {
  const p = v as Partial<Vec> | null;
  return p && finite(p.x) && finite(p.y) ? { x: clamp(p.x, -WORK_LIMIT, WORK_LIMIT), y: clamp(p.y, -WORK_LIMIT, WORK_LIMIT) } : null;
}

function cleanNode(v: unknown): ContourNode | null {
  const at = cleanVec(v);
  if (!at) return null;
  const n = v as Partial<ContourNode>;
  return { ...at, smooth: n.smooth === true, hin: n.hin ? cleanVec(n.hin) : null, hout: n.hout ? cleanVec(n.hout) : null };
}

function cleanOutline(outline: unknown): Contour[] | undefined {
  if (!Array.isArray(outline)) return undefined;
  const contours = outline
    .filter(Array.isArray)
    .map((c: unknown[]) => c.map(cleanNode))
    .filter((c): c is ContourNode[] => c.every((n) => n !== null) && c.length >= 2);
  return contours.length ? contours : undefined;
}

/** Douglas-Peucker on a polyline; a hand stroke's points carry no per-point data to keep. */
export function simplifyPolyline(points: readonly Vec[], tolerance: number): Vec[] {
  if (points.length <= 2) return points.map((p) => ({ x: p.x, y: p.y }));
  const path: PathD = points.map((p) => ({ x: p.x, y: p.y }));
  return Clipper.ramerDouglasPeuckerD(path, tolerance).map((p) => ({ x: p.x, y: p.y }));
}

/**
 * A sound copy of one stroke, or null when nothing usable is left. Points and sizes are clamped
 * into the loader's work-area range; hand strokes are simplified within `tolerance`.
 */
export function cleanStroke(input: unknown, tolerance = HAND_SIMPLIFY_TOLERANCE): Stroke | null {
  if (!input || typeof input !== 'object') return null;
  const s = input as Partial<Stroke>;
  const outline = cleanOutline(s.outline);
  const points: StrokePoint[] = (Array.isArray(s.points) ? s.points : [])
    .map((p) => {
      const at = cleanVec(p);
      if (!at) return null;
      const w = (p as StrokePoint).w;
      return finite(w) ? { ...at, w: clamp(w, 0, SIZE_LIMIT) } : at;
    })
    .filter((p): p is StrokePoint => p !== null);
  const size = finite(s.size) ? clamp(s.size, 0, SIZE_LIMIT) : NaN;
  if (!outline && (points.length === 0 || !Number.isFinite(size))) return null;
  const out: Stroke = { ...(s as Stroke), points, size: Number.isFinite(size) ? size : 0 };
  if (outline) out.outline = outline;
  else delete out.outline;
  if (isHandStroke(out) && points.length > 2) out.points = simplifyPolyline(points, tolerance);
  return out;
}

/** Every letter's strokes cleaned; a letter keeps its key even when nothing usable is left. */
export function cleanStrokesByLetter(input: unknown): Record<string, Stroke[]> {
  const out: Record<string, Stroke[]> = {};
  if (!input || typeof input !== 'object' || Array.isArray(input)) return out;
  for (const [letter, list] of Object.entries(input as Record<string, unknown>)) {
    out[letter] = (Array.isArray(list) ? list : []).map((s) => cleanStroke(s)).filter((s): s is Stroke => s !== null);
  }
  return out;
}
