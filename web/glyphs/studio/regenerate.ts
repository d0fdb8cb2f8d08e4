// Letters filled in from the dials. The construction runs in a worker (a full set takes a few
// hundred milliseconds on a busy machine); the page only decides which letters to ask for and folds
// the answer in, skipping letters that became the student's while the worker was busy.
import { constructLetter } from '../letters';
import { boundLetter, type SourceBinding } from '../reading/binding';
import type { GlyphParams, Stroke } from '../types';
import { applyAdjustments } from './adjustments';
import type { Origin, Overrides } from './designStore';

/** A letter the student drew, edited or kept; a letter with strokes and no origin counts as one. */
export function isHandMade(letter: string, strokes: Readonly<Record<string, readonly Stroke[]>>, origin: Readonly<Record<string, Origin>>): boolean {
  return origin[letter] === 'hand' || (origin[letter] === undefined && (strokes[letter]?.length ?? 0) > 0);
}

/** The letters the dials may draw: every supported one that is not hand-made, except the one being sketched. */
export function lettersToGenerate(
  letters: readonly string[],
  strokes: Readonly<Record<string, readonly Stroke[]>>,
  origin: Readonly<Record<string, Origin>>,
  except: string | null,
): string[] {
  return letters.filter((l) => l !== except && !isHandMade(l, strokes, origin));
}

/** A letter under the dials: the bound typeface's own when it has it, else the engine's. */
export function letterStrokes(letter: string, params: GlyphParams, source: SourceBinding | null = null): Stroke[] {
  return (source && boundLetter(source, letter, params)) ?? constructLetter(letter, params).strokes;
}

/** Each letter built from the dials (through the bound typeface's letters when there is one) with its adjustments applied. */
export function generateLetters(params: GlyphParams, overrides: Overrides, letters: readonly string[], source: SourceBinding | null = null): Record<string, Stroke[]> {
  const out: Record<string, Stroke[]> = {};
  for (const l of letters) out[l] = applyAdjustments(letterStrokes(l, params, source), overrides[l]);
  return out;
}

/**
 * Folds generated letters into the design as it is now: a letter that became hand-made since the
 * request, or is being sketched, keeps what it has. Returns null when nothing would change.
 */
export function mergeGenerated(
  strokes: Readonly<Record<string, Stroke[]>>,
  origin: Readonly<Record<string, Origin>>,
  generated: Readonly<Record<string, Stroke[]>>,
  except: string | null,
): { strokes: Record<string, Stroke[]>; origin: Record<string, Origin> } | null {
  const nextStrokes = { ...strokes };
  const nextOrigin = { ...origin };
  let changed = false;
  for (const [l, list] of Object.entries(generated)) {
    if (l === except || isHandMade(l, strokes, origin)) continue;
    nextStrokes[l] = list;
    nextOrigin[l] = 'generated';
    changed = true;
  }
  return changed ? { strokes: nextStrokes, origin: nextOrigin } : null;
}

/** What the assistant says after every letter was drawn from the dials at once. */
export function generateAllMessage(drew: number, total: number, byHand: number): string {
  const rest =
    byHand === 0
      ? ' Every letter shares the same DNA, so the alphabet has one rhythm.'
      : ` ${byHand} you drew by hand ${byHand === 1 ? 'was' : 'were'} left alone.`;
  return `Drew ${drew} of ${total} letters from these dials.${rest} Open the alphabet to read the line, then export the TTF when it feels right.`;
}
