// Sorts a family into one of a few kinds of type, from well-known names first and words second.

export type FontKind = 'mono' | 'script' | 'slab serif' | 'display' | 'editorial serif' | 'geometric sans';

export const SERIF_FAMILIES = [
  'instrument serif', 'newsreader', 'spectral', 'cormorant', 'eb garamond', 'adobe garamond', 'garamond',
  'caslon', 'baskerville', 'bodoni', 'didot', 'didone', 'playfair', 'frank ruhl', 'tenor sans', 'dm serif',
  'reckless', 'migra', 'tiempos', 'mercury', 'minion', 'sabon', 'georgia', 'times', 'lora', 'libre caslon',
  'libre baskerville', 'crimson', 'merriweather', 'noto serif', 'source serif', 'pt serif',
];
export const SANS_FAMILIES = [
  'inter tight', 'inter display', 'inter', 'helvetica neue', 'helvetica', 'neue haas', 'akzidenz', 'futura',
  'avenir', 'space grotesk', 'founders grotesk', 'dm sans', 'söhne', 'sohne', 'abc diatype', 'abc whyte',
  'gt walsheim', 'circular', 'graphik', 'untitled sans', 'roobert', 'fk grotesk', 'aktiv grotesk',
  'neue montreal', 'roboto', 'open sans', 'noto sans', 'source sans', 'pt sans', 'work sans', 'manrope',
  'figtree', 'plus jakarta', 'arial', 'verdana', 'segoe ui', 'sf pro', 'system ui',
];
export const SLAB_FAMILIES = ['roboto slab', 'rockwell', 'museo slab', 'arvo', 'pt serif slab', 'archer', 'sentinel', 'caecilia'];
export const MONO_FAMILIES = [
  'jetbrains mono', 'ibm plex mono', 'berkeley mono', 'fira code', 'fira mono', 'sf mono', 'courier', 'menlo',
  'monaco', 'consolas', 'inconsolata', 'source code', 'cascadia', 'jetbrains', 'iosevka', 'space mono',
];
export const SCRIPT_FAMILIES = [
  'caveat', 'homemade apple', 'reenie beanie', 'permanent marker', 'pacifico', 'great vibes', 'dancing script',
  'sacramento', 'allura', 'kaushan',
];
export const DISPLAY_FAMILIES = ['druk', 'tungsten', 'knockout', 'bebas', 'oswald', 'anton', 'fjalla', 'staatliches', 'abril fatface'];

/** Words of a name: runs of letters and digits, so "Space Mono" holds "mono" and "Monotype" does not. */
function words(text: string): Set<string> {
  return new Set(text.toLowerCase().split(/[^\p{L}\p{N}]+/u).filter(Boolean));
}

function hasAny(set: Set<string>, candidates: readonly string[]): boolean {
  return candidates.some((w) => set.has(w));
}

// Equal, followed by a space, or simply starting with the entry: all three are a prefix match.
function matchesList(family: string, list: readonly string[]): boolean {
  return list.some((entry) => family.startsWith(entry));
}

export function classifyFamily(family: string, style = '', postscriptName = ''): FontKind | null {
  const lower = family.toLowerCase();
  const familyWords = words(family);
  const allWords = words(`${family} ${style} ${postscriptName}`);
  if (allWords.has('mono') || familyWords.has('code')) return 'mono';
  if (hasAny(familyWords, ['script', 'handwriting'])) return 'script';
  if (matchesList(lower, MONO_FAMILIES)) return 'mono';
  if (matchesList(lower, SCRIPT_FAMILIES)) return 'script';
  if (matchesList(lower, SLAB_FAMILIES)) return 'slab serif';
  if (matchesList(lower, DISPLAY_FAMILIES)) return 'display';
  if (matchesList(lower, SERIF_FAMILIES)) return 'editorial serif';
  if (matchesList(lower, SANS_FAMILIES)) return 'geometric sans';
  if (familyWords.has('display') || words(style).has('display')) return 'display';
  if (familyWords.has('slab')) return 'slab serif';
  if (familyWords.has('serif')) return 'editorial serif';
  if (hasAny(familyWords, ['sans', 'grotesk', 'grotesque'])) return 'geometric sans';
  return null;
}

// A library of tens of thousands of faces holds far fewer distinct names; classify each once.
const memo = new Map<string, FontKind | null>();

export function classifyFont(font: { family: string; style: string; postscriptName: string }): FontKind | null {
  const key = `${font.family}\u0000${font.style}\u0000${font.postscriptName}`;
  let kind = memo.get(key);
  if (kind === undefined) {
    kind = classifyFamily(font.family, font.style, font.postscriptName);
    memo.set(key, kind);
  }
  return kind;
}
