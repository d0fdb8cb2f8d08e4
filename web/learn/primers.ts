// The six primers of the Learn overlay, in their order, and which one an address names.

export type PrimerId = 'history' | 'anatomy' | 'kerning' | 'variable-fonts' | 'optical-sizes' | 'personality';

export interface Primer {
  id: PrimerId;
  tab: string;
  title: string;
  subtitle: string;
}

export const PRIMERS: readonly Primer[] = [
  { id: 'history', tab: 'moments', title: 'Defining moments', subtitle: 'twelve turns in the road that made type what it is, read to you if you like' },
  { id: 'anatomy', tab: 'anatomy drill', title: 'Type anatomy', subtitle: 'the parts and their names, practiced on letters that are not on your worksheet' },
  { id: 'kerning', tab: 'kerning', title: 'Kerning', subtitle: 'small adjustments that prevent collisions' },
  { id: 'variable-fonts', tab: 'variable fonts', title: 'Variable fonts', subtitle: 'one file. many shapes.' },
  { id: 'optical-sizes', tab: 'optical sizes', title: 'Optical sizes', subtitle: 'why a 6pt cut and a 60pt cut should not be the same drawing' },
  { id: 'personality', tab: 'personality', title: 'Font personality', subtitle: 'what classifications mean before a word is read' },
];

export const DEFAULT_PRIMER: PrimerId = 'kerning';

const HASH_WORDS: ReadonlyArray<[string, PrimerId]> = [
  ['/learn/history', 'history'],
  ['/learn/moments', 'history'],
  ['/learn/kerning', 'kerning'],
  ['/learn/variable', 'variable-fonts'],
  ['/learn/anatomy', 'anatomy'],
  ['/learn/personality', 'personality'],
  ['/learn/optical', 'optical-sizes'],
];

/** The primer an address names, or null when it names none. */
export function primerFromHash(hash: string): PrimerId | null {
  const lower = hash.toLowerCase();
  return HASH_WORDS.find(([word]) => lower.includes(word))?.[1] ?? null;
}

/** The primer `steps` away, wrapping at both ends. */
export function stepPrimer(id: PrimerId, steps: number): PrimerId {
  const i = PRIMERS.findIndex((p) => p.id === id);
  return PRIMERS[(((i + steps) % PRIMERS.length) + PRIMERS.length) % PRIMERS.length].id;
}
