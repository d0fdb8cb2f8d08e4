// The colour lab's sentences that depend on what is picked and measured.
import { displayRatio, textVerdict } from '../color/wcag';
import type { SaveOutcome } from '../app/saveBlob';

export const PROOF_SIZES = [48, 24, 14, 10] as const;
export type ProofSize = (typeof PROOF_SIZES)[number];

export const GROUNDS = [
  { id: 'white', label: 'white paper', hex: '#ffffff' },
  { id: 'studio', label: 'studio paper', hex: '#f8f4ec' },
  { id: 'black', label: 'black', hex: '#111111' },
] as const;

export const DEFAULT_INK = '#ee4d3a';

/** The word the proofs set: the stage's wordmark, else the face's family, else "Typestead". */
export function proofWord(wordmark: string, family: string | null): string {
  return wordmark.trim() || family || 'Typestead';
}

export function proofSample(size: ProofSize, word: string): string {
  if (size >= 24) return word;
  if (size === 14) return `${word}, set at 14 point in this color.`;
  return 'Body copy at ten point is where color fails first: the strokes are thin, so less of the color reaches the eye.';
}

/** "<size> pt · <ratio>:1 · holds", or what the size needs when it does not hold. */
export function proofVerdict(color: string, ground: string, size: ProofSize): string {
  const v = textVerdict(color, ground, size);
  const head = `${size} pt · ${displayRatio(v.ratio)}:1 · `;
  if (v.holds) return `${head}holds`;
  return `${head}too close in value to the ground; ${v.large ? 'large type' : 'text'} this size needs ${v.needs}:1`;
}

export type FaceState = 'none' | 'loading' | 'ready';

/** The note under the proofs: which face they are set in, then the values and the rule. */
export function proofNote(face: FaceState, family: string | null, value: number, groundValue: number): string {
  const set =
    face === 'none' || !family
      ? 'Set in Instrument Serif. Pick a typeface in the studio to see your own.'
      : face === 'ready'
        ? `Set in ${family}, the typeface in your studio.`
        : `Loading ${family}; until it lands the proof may show a stand-in.`;
  return (
    `${set} Value L* ${value} on a ground of L* ${groundValue}. Contrast is WCAG 2: 4.5:1 for text, 3:1 from 18 pt (14 pt bold). ` +
    'It is written for screens; on paper it is a sound guide, not a law.'
  );
}

export const HEX_HINT = 'Six hex digits after the #, like #EE4D3A.';

/** A hex field entry is marked invalid once it has four or more characters and does not parse. */
export function hexFieldInvalid(text: string, parses: boolean): boolean {
  return !parses && text.trim().length >= 4;
}

export const SWATCH_FILE = 'Typestead swatches.ase';

/**
 * The status after saving the swatches. In the shell it names the file the shell really wrote (it
 * may be "… (1).ase") once the shell reports it, or the failure; with no report, nothing. In a
 * browser, which keeps the outcome to itself, the file goes to its downloads.
 */
export function aseSavedText(outcome: SaveOutcome | null, inShell: boolean): string | null {
  if (!outcome) return inShell ? null : `Saved to Downloads: ${SWATCH_FILE}`;
  if (outcome.saved) return `Saved to ${outcome.folder}: ${outcome.file}`;
  const reason = outcome.error.replace(/[\s.]+$/, '');
  return reason ? `${SWATCH_FILE} was not saved: ${reason}.` : `${SWATCH_FILE} was not saved.`;
}

export function grayNote(hex: string): string {
  return `${hex} is a gray: it has no hue, so every turn of the wheel lands on the same gray. Add some saturation in the picker to see its relationships.`;
}
