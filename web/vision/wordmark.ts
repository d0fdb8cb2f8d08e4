// The wordmark briefing: a word, where it lives, how it should feel, and an optional reference.
import { articleFor } from './questionnaire';

export interface WordmarkAnswers {
  word: string;
  medium?: string;
  feeling?: string;
  voice?: string;
}

export const MAX_WORD = 24;
export const MAX_VOICE = 240;

export const MEDIUMS = [
  { id: 'poster', label: 'poster', sub: 'across the room. stopping power.', name: 'poster', line: 'Medium: a poster, seen across a room. Stopping power matters more than fine detail.' },
  { id: 'album', label: 'album cover', sub: 'square. held in hands. on a shelf.', name: 'album cover', line: 'Medium: an album cover. Square format, held in hands, also recognizable on a shelf.' },
  { id: 'shirt', label: 't-shirt', sub: 'chest. one glance. memorable.', name: 't-shirt', line: 'Medium: a t-shirt. Chest scale, single glance, must read in one beat.' },
  { id: 'web', label: 'web header', sub: 'top of the site. retina + scroll.', name: 'web header', line: 'Medium: a web header. Retina screens, scrolled past, the user catches it in motion.' },
  { id: 'package', label: 'package · tag', sub: 'product. small. high-detail.', name: 'package or tag', line: 'Medium: a package or tag. Small product label. Detail matters; weight matters more.' },
  { id: 'sign', label: 'storefront sign', sub: 'street. weather. time.', name: 'storefront sign', line: 'Medium: a storefront sign. Outdoor, weathered, durable across time and light.' },
] as const;

export const FEELINGS = [
  { id: 'alive', label: 'alive', sub: 'moving, playing, in motion', examples: 'jazz · indie · live show', line: 'Feeling: alive. The wordmark should feel in motion, like the word is sounding as you read it.' },
  { id: 'calm', label: 'calm', sub: 'considered, literary, still', examples: 'studio · gallery · journal', line: 'Feeling: calm. Considered, literary, still. The wordmark holds its ground without effort.' },
  { id: 'urgent', label: 'urgent', sub: 'loud, theatrical, immediate', examples: 'protest · headline · event', line: 'Feeling: urgent. Loud, theatrical, immediate. The word demands attention.' },
  { id: 'vintage', label: 'vintage', sub: 'heritage, warm patina, old letterforms', examples: 'whiskey · rye · barbershop', line: 'Feeling: vintage. Heritage letterforms, warm patina, the way old shop signs settle into place.' },
  { id: 'cold', label: 'cold', sub: 'precise, geometric, future', examples: 'tech · clinical · minimal', line: 'Feeling: cold. Precise, geometric, futurist. The wordmark reads as system, not personality.' },
  { id: 'warm', label: 'warm', sub: 'human, hand-felt, friendly', examples: 'café · child · folk', line: 'Feeling: warm. Human, hand-felt, friendly. The wordmark reads as someone, not something.' },
] as const;

export function wordmarkBrief(a: WordmarkAnswers): string {
  const medium = MEDIUMS.find((m) => m.id === a.medium);
  const feeling = FEELINGS.find((f) => f.id === a.feeling);
  const voice = a.voice?.trim();
  return [
    `This is a WORDMARK brief. The word: "${a.word}".`,
    medium?.line ?? '',
    feeling?.line ?? '',
    voice ? `Reference: ${voice}.` : 'No additional reference.',
    '',
    "Pick three typefaces (from the user's library if possible, otherwise name an outside-library typeface and explain).",
    'For each pick, recommend tracking and leading tuned for a multi-letter wordmark at poster scale (not body). If the family has weights, name the single weight that sells this word; if it has variable axes, name the values that pin the wordmark.',
    'For each pick, identify ONE letter in the word that would benefit from a custom sketch: name the letter and the gesture (e.g. "the M\'s apex curving upward to suggest motion", "the U\'s bowl extended to carry the rhythm"). The user can then sketch that letter in the Glyphs Studio. Skip this if the typeface needs no custom drawing.',
    'Set role to "solo" on each pick. Wordmarks are single-typeface by definition.',
  ].join('\n');
}

export function wordmarkDisplay(a: WordmarkAnswers): string {
  const feeling = a.feeling ?? '';
  const medium = MEDIUMS.find((m) => m.id === a.medium)?.name ?? '';
  const voice = a.voice?.trim();
  return `${articleFor(feeling)} ${feeling} wordmark for "${a.word}", on a ${medium}.${voice ? ` Reference: ${voice}.` : ''}`;
}
