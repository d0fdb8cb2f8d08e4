// The nine style presets and the ways the studio finds one: by id, from free text, from the
// library's classification of a font and from a measured typeface.
import type { GlyphParams } from '../types';

export type PresetId =
  | 'humanist-sans'
  | 'geometric-sans'
  | 'grotesque'
  | 'old-style-serif'
  | 'modern-serif'
  | 'slab-serif'
  | 'display'
  | 'rounded'
  | 'italic';

export interface Preset {
  id: PresetId;
  label: string;
  note: string;
  keywords: readonly string[];
  params: Readonly<GlyphParams>;
}

type Dials = Omit<GlyphParams, 'xHeight' | 'slant'> & { slant?: number };

function preset(id: PresetId, label: string, dials: Dials, note: string, keywords: string[]): Preset {
  const params: GlyphParams = { xHeight: 0.58, slant: 0, ...dials };
  return { id, label, note, keywords, params: Object.freeze(params) };
}

export const PRESETS: readonly Preset[] = [
  preset(
    'humanist-sans', 'humanist sans',
    { weight: 0.1, contrast: 1.35, penAngle: 18, width: 1, roundness: 0.78, aperture: 0.7, terminal: 'flat', serifSize: 0.5 },
    'A sans that remembers the pen: a little contrast, a tilted stress, open apertures. Gill, Frutiger, Verdana live here. It reads warmly at text sizes.',
    ['humanist', 'warm', 'friendly sans', 'frutiger', 'gill', 'verdana', 'open sans', 'text sans'],
  ),
  preset(
    'geometric-sans', 'geometric sans',
    { weight: 0.1, contrast: 1, penAngle: 0, width: 1, roundness: 1, aperture: 0.55, terminal: 'flat', serifSize: 0.5 },
    'Circles, lines, no pen. Monoline strokes and true-circle bowls. Futura and Avenir are the reference. Clean and modern, a touch cold at small sizes.',
    ['geometric', 'futura', 'avenir', 'circular', 'clean', 'modern sans', 'bauhaus', 'minimal'],
  ),
  preset(
    'grotesque', 'grotesque',
    { weight: 0.11, contrast: 1.15, penAngle: 0, width: 0.98, roundness: 0.68, aperture: 0.42, terminal: 'flat', serifSize: 0.5 },
    'The neutral workhorse: squarish curves, closed apertures, almost no contrast. Helvetica and Akzidenz. It disappears so the words can speak.',
    ['grotesque', 'grotesk', 'helvetica', 'akzidenz', 'neutral', 'swiss', 'workhorse', 'corporate'],
  ),
  preset(
    'old-style-serif', 'old-style serif',
    { weight: 0.085, contrast: 2.4, penAngle: 22, width: 1, roundness: 0.8, aperture: 0.62, terminal: 'serif', serifSize: 0.5 },
    'The book face. Tilted stress from the broad nib, moderate contrast, bracketed serifs. Garamond, Caslon, Jenson. Built for long reading.',
    ['old style', 'oldstyle', 'garalde', 'garamond', 'caslon', 'jenson', 'book', 'literary', 'classic serif', 'editorial serif', 'calligraphic serif'],
  ),
  preset(
    'modern-serif', 'modern serif',
    { weight: 0.1, contrast: 4, penAngle: 0, width: 0.98, roundness: 0.86, aperture: 0.4, terminal: 'serif', serifSize: 0.35 },
    'The Didone: vertical stress, hairline thins against heavy thicks, fine flat serifs. Bodoni and Didot. Glamorous at display sizes, fragile at text sizes.',
    ['modern', 'didone', 'bodoni', 'didot', 'fashion', 'high contrast', 'hairline', 'vogue', 'glamorous'],
  ),
  preset(
    'slab-serif', 'slab serif',
    { weight: 0.11, contrast: 1.1, penAngle: 0, width: 1, roundness: 0.7, aperture: 0.5, terminal: 'slab', serifSize: 0.6 },
    'Egyptian. Serifs as heavy as the stems, almost no contrast. Rockwell, Clarendon, Roboto Slab. Sturdy, honest, a little industrial.',
    ['slab', 'egyptian', 'rockwell', 'clarendon', 'sturdy', 'industrial', 'typewriter'],
  ),
  preset(
    'display', 'display',
    { weight: 0.14, contrast: 1.2, penAngle: 0, width: 0.88, roundness: 0.6, aperture: 0.5, terminal: 'flat', serifSize: 0.5 },
    'Built to be seen from across the room: heavy, condensed, tight apertures. Poster muscle. Not for paragraphs.',
    ['display', 'poster', 'headline', 'bold', 'heavy', 'condensed', 'impact', 'loud', 'shout', 'black'],
  ),
  preset(
    'rounded', 'rounded',
    { weight: 0.12, contrast: 1, penAngle: 0, width: 1, roundness: 1, aperture: 0.6, terminal: 'round', serifSize: 0.5 },
    "Geometric bones with soft ends. Every stroke finishes in a half circle. Friendly, approachable, made for interfaces and children's books alike.",
    ['rounded', 'soft', 'friendly', 'bubbly', 'cute', 'playful', 'toy', 'kids'],
  ),
  preset(
    'italic', 'italic',
    { weight: 0.095, contrast: 1.6, penAngle: 24, width: 0.92, roundness: 0.82, slant: 12, aperture: 0.7, terminal: 'flat', serifSize: 0.5 },
    'A lean of twelve degrees, a narrower body, more pen in the strokes. The voice of emphasis and of the handwritten aside.',
    ['italic', 'oblique', 'slanted', 'cursive', 'handwritten', 'script', 'lean', 'emphasis'],
  ),
];

export function presetById(id: string): Preset | undefined {
  return PRESETS.find((p) => p.id === id);
}

/** The preset a phrase names: by id or label first, else the first whose keyword it contains. */
export function presetFromText(text: string): Preset | undefined {
  const t = String(text ?? '').trim().toLowerCase();
  if (!t) return undefined;
  return PRESETS.find((p) => p.id === t || p.label === t) ?? PRESETS.find((p) => p.keywords.some((k) => t.includes(k)));
}

const BY_CLASSIFICATION: Record<string, PresetId> = {
  'editorial serif': 'old-style-serif',
  'geometric sans': 'geometric-sans',
  'humanist sans': 'humanist-sans',
  'slab serif': 'slab-serif',
  display: 'display',
  mono: 'grotesque',
  script: 'italic',
};

/** The preset closest to the library's classification of a font. */
export function presetForClassification(classification: string | null | undefined): Preset {
  const id = BY_CLASSIFICATION[String(classification ?? '')] ?? 'humanist-sans';
  return presetById(id)!;
}

/** What a measurement of a real typeface says about its serifs and stress. */
export interface PresetMeasure {
  serif?: 'none' | 'serif' | 'slab';
  contrast?: number;
  stress?: number;
}

/** Corrects a classification's preset by what was measured from the font's outlines. */
export function refinePresetByMeasure(p: Preset, m: PresetMeasure | null | undefined): Preset {
  if (!m) return p;
  if (m.serif === 'slab') return presetById('slab-serif')!;
  if (m.serif === 'serif') {
    const modern = (m.contrast ?? 0) >= 3.2 && (m.stress ?? Infinity) < 8;
    return presetById(modern ? 'modern-serif' : 'old-style-serif')!;
  }
  if (m.serif === 'none' && (p.params.terminal === 'serif' || p.params.terminal === 'slab')) {
    return presetById('humanist-sans')!;
  }
  return p;
}
