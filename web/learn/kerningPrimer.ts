// The kerning primer's words: the band a gap value falls in, and the three words of its eye test.

export const GAP_MIN = -0.12;
export const GAP_MAX = 0.12;

/** What a gap of `em` (added after the A of "AV") does to the pair. */
export function gapBand(em: number): string {
  if (em < -0.06) return 'crushed. letters bleed into one shape.';
  if (em < -0.025) return 'tight. assertive, display only.';
  if (em < -0.004) return 'snug. a hair tighter than the file. often the right call for a headline.';
  if (em <= 0.004) return "default. the typeface's intended kerning.";
  if (em <= 0.05) return 'loose. labels and headlines breathe.';
  return 'wide. lowercase here disintegrates word recognition.';
}

export function gapNote(em: number): string {
  return `an em is the type size, so at 100px type 0.010em is one pixel · ${gapBand(em)}`;
}

export interface KerningWord {
  word: string;
  left: string;
  right: string;
  reason: string;
  missHint: string;
}

export const KERNING_WORDS: readonly KerningWord[] = [
  {
    word: 'HAVEN',
    left: 'A',
    right: 'V',
    reason: 'The diagonals of A and V leave a wedge of white; the face tucks them together so the gap reads like the H-A and E-N gaps beside it.',
    missHint: 'Compare the white between A and V with the white between H and A, not the distance between the letters’ feet.',
  },
  {
    word: 'Tone',
    left: 'T',
    right: 'o',
    reason: 'The o can sit under the arm of the T; the face pulls it in so the word does not open a hole after its first letter.',
    missHint: 'Look at the area of white under the T’s arm: it should match the white between o and n.',
  },
  {
    word: 'BOLT',
    left: 'L',
    right: 'T',
    reason: 'L is open at the top right and T at the bottom left; their white adds up, so the face closes the pair a little.',
    missHint: 'The L-T gap is the sum of two open corners. Judge the white between them against O-L.',
  },
];

export const KERNING_MOVE_EM = 0.09;
