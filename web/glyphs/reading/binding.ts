// The editor's hold on a real typeface: the source it read, the dials measured from it, and, for a
// variable face, the drawn weight instance in use. From it come the letters under the dials and the
// texts that say what was changed from the typeface and which dials it fixes.
import { dialSpec, formatParam } from '../letters/params';
import type { DialKey, GlyphParams, Stroke, Terminal } from '../types';
import { deriveLetter } from './derive';
import type { SourceTypeface } from './readTypeface';
import type { Beyond } from './weightInstances';

export interface DrawnWeight {
  /** The instance, read like a source. */
  font: SourceTypeface;
  /** The seed with the instance's own stem as its weight. */
  seed: GlyphParams;
  wght: number;
  beyond?: Beyond;
}

export interface SourceBinding {
  font: SourceTypeface;
  seed: GlyphParams;
  /** True when drawn weight instances can be made. */
  variable: boolean;
  drawn?: DrawnWeight;
}

/** The five dials that reshape a typeface's own letters. */
export const SOURCE_DIALS: readonly DialKey[] = ['weight', 'contrast', 'width', 'xHeight', 'slant'];

/** The letter's strokes as the typeface drew it, under `dials`; null when the face lacks it. */
export function boundLetter(binding: SourceBinding, letter: string, dials: GlyphParams): Stroke[] | null {
  const from = binding.drawn ?? binding;
  return deriveLetter(from.font, letter, from.seed, dials)?.strokes ?? null;
}

/** Source pairs between letters that both came from the typeface, in work-area units. */
export function boundKerning(binding: SourceBinding, fromSource: (letter: string) => boolean): Record<string, number> {
  const out: Record<string, number> = {};
  for (const [pair, value] of Object.entries((binding.drawn ?? binding).font.kern)) {
    const [a, b] = [...pair];
    if (a && b && fromSource(a) && fromSource(b)) out[pair] = value;
  }
  return out;
}

/** What the dials a typeface fixes say before their own explanation. */
export const FIXED_DIAL_TEXTS: Readonly<Record<'terminal' | 'serifSize' | 'aperture' | 'roundness' | 'penAngle', string>> = {
  terminal: 'Serifs or their absence are part of how this typeface was built. To work with or without them, start from a typeface that already has the endings you want.',
  serifSize: 'Serif length is drawn into each letter of this typeface. Start from a face whose serifs are closer to what you want, or edit a letter\'s points.',
  aperture: "How open the c, e, a and s are was drawn into this typeface. Start from a face with the openness you want, or edit those letters' points.",
  roundness: "The shape of the curves was drawn into this typeface. Start from a face whose curves are closer, or edit a letter's points.",
  penAngle: 'The stress (where the thick parts of the o sit) comes from the pen the typeface was drawn with. Start from a face with the stress you want.',
};

export const SERIF_SIZE_WAITS = 'This dial waits for serif or slab terminals; flat and round ends have no serif to size. ';

/** The note shown before a dial's explanation, or "" when the dial acts as usual. */
export function dialNote(key: DialKey | 'terminal', bound: boolean, terminal: Terminal): string {
  if (bound) return key in FIXED_DIAL_TEXTS ? FIXED_DIAL_TEXTS[key as keyof typeof FIXED_DIAL_TEXTS] : '';
  return key === 'serifSize' && (terminal === 'flat' || terminal === 'round') ? SERIF_SIZE_WAITS : '';
}

export interface ChangedFrom {
  title: string;
  /** "{label} {seed} → {value}" per changed dial; empty when nothing changed. */
  chips: string[];
  nothing: string | null;
  weight: string | null;
}

const sameValue = (a: number, b: number) => Math.abs(a - b) <= 1e-6;

/** The changed-from panel under a source. `readingWeights` is true while a variable face's weights are being read. */
export function changedFrom(binding: SourceBinding, dials: GlyphParams, readingWeights = false): ChangedFrom {
  const { family } = binding.font;
  const chips = SOURCE_DIALS.filter((k) => !sameValue(dials[k], binding.seed[k])).map(
    (k) => `${dialSpec(k).label} ${formatParam(k, binding.seed[k])} → ${formatParam(k, dials[k])}`,
  );
  let weight: string | null = null;
  if (!sameValue(dials.weight, binding.seed.weight)) {
    const drawn = binding.drawn;
    if (drawn) {
      const tail =
        drawn.beyond === 'bolder'
          ? ' (its boldest); the rest is grown from those letters, so counters and joins past this point are not drawn, only thickened.'
          : drawn.beyond === 'lighter'
            ? ' (its lightest); the rest is thinned from those letters.'
            : ': its counters, joins and serifs as drawn for that weight.';
      weight = `The weight is ${family}'s own, drawn by its designer at weight ${Math.round(drawn.wght)} on its weight axis${tail}`;
    } else if (binding.variable && readingWeights && binding.font.wghtAxis) {
      const { min, max } = binding.font.wghtAxis;
      weight = `Reading ${family}'s own weights (${Math.round(min)} to ${Math.round(max)}) for this one…`;
    } else if (!binding.variable) {
      weight = `${family} has no weight axis, so this weight is grown from its letters (their outlines offset), not drawn. A family with a bold, or a variable font, gives a drawn one.`;
    }
  }
  return {
    title: `changed from ${family}`,
    chips,
    nothing: chips.length ? null : 'nothing yet · every letter is as its designer drew it',
    weight,
  };
}

/** The open typefaces offered under "start from", in order, each with its model and character. */
export const STARTING_TYPEFACES: readonly { family: string; note: string }[] = [
  { family: 'EB Garamond', note: 'Claude Garamont\'s Renaissance roman of the 1530s: calm, slanted stress, made for long reading.' },
  { family: 'Libre Caslon Text', note: 'William Caslon\'s English old style of the 1720s: sturdy and plain-spoken, built for text.' },
  { family: 'Libre Baskerville', note: 'John Baskerville\'s transitional roman of the 1750s: sharper contrast, upright stress, wide and open.' },
  { family: 'Bodoni Moda', note: 'Giambattista Bodoni\'s Didone of the 1790s: hairlines against heavy stems, for display and fashion.' },
  { family: 'Zilla Slab', note: 'A contemporary slab serif with the square feet of 19th-century posters: friendly and firm.' },
  { family: 'Work Sans', note: 'A grotesque drawn from early 20th-century sans serifs: plain and slightly wide, at home on screens.' },
  { family: 'Jost', note: 'A geometric sans after the 1920s Futura: circles, triangles and straight lines.' },
  { family: 'Open Sans', note: 'A humanist sans of 2011: open apertures and even strokes, drawn for legibility on screens.' },
];

/** The starting typefaces the library holds (style "Variable" or "Regular"), in the offered order. */
export function startingChoices<F extends { family: string; style: string }>(fonts: readonly F[]): { font: F; note: string }[] {
  const out: { font: F; note: string }[] = [];
  for (const { family, note } of STARTING_TYPEFACES) {
    const font = fonts.find((f) => f.family === family && (f.style === 'Variable' || f.style === 'Regular'));
    if (font) out.push({ font, note });
  }
  return out;
}

export const STARTING_EMPTY = {
  text: 'the starting typefaces load with Google Fonts · open one from the library meanwhile',
  title: 'The starting typefaces come from Google Fonts, which needs the internet once.',
};
