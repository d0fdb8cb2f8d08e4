// Sending a hand sketch to the engine's refinement service and keeping the cleaned outline it
// returns. The page relies on its SVG paths and view box; the rest of the answer is kept as sent.
import type { Stroke } from '../types';

export interface RefinedOutline {
  paths: string[];
  viewBox: { w: number; h: number };
  /** The mean pen width of the strokes that were sent. */
  sourceStrokeWidth: number;
  [key: string]: unknown;
}

const positive = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v) && v > 0;

export function isRefinedOutline(value: unknown): value is RefinedOutline {
  const v = value as RefinedOutline | null;
  return (
    !!v &&
    typeof v === 'object' &&
    Array.isArray(v.paths) &&
    v.paths.every((p) => typeof p === 'string') &&
    !!v.viewBox &&
    positive(v.viewBox.w) &&
    positive(v.viewBox.h) &&
    typeof v.sourceStrokeWidth === 'number' &&
    Number.isFinite(v.sourceStrokeWidth)
  );
}

/** The cleaned outline of a letter's hand strokes; throws when the service fails or answers nonsense. */
export async function refineSketch(fetchFn: typeof fetch, letter: string, strokes: readonly Stroke[], sourceFontFamily: string | null): Promise<RefinedOutline> {
  const response = await fetchFn('/api/sketch-refine', {
    method: 'POST',
    credentials: 'include',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ letter, strokes, canvasSize: { w: 1, h: 1 }, sourceFontFamily }),
  });
  if (!response.ok) throw new Error(`server ${response.status}`);
  const answer = { ...(await response.json()), sourceStrokeWidth: strokes.length ? strokes.reduce((s, k) => s + k.size, 0) / strokes.length : 0 };
  if (!isRefinedOutline(answer)) throw new Error('the refinement answer has no outline');
  return answer;
}
