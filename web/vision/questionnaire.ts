// The five questions that stand in for a written brief, and the brief built from the answers.

export interface QuestionnaireAnswers {
  surface?: string;
  intent?: 'read' | 'stop';
  feeling?: string;
  density?: string;
  voice?: string;
}

export interface Option {
  id: string;
  label: string;
  sub: string;
  examples?: string;
}

export interface Question {
  key: keyof QuestionnaireAnswers;
  title: string;
  subtitle: string;
  options: Option[];
}

export const QUESTIONS: readonly Question[] = [
  {
    key: 'surface',
    title: 'Where will it live?',
    subtitle: 'The surface drives the size and the way the eye meets the type.',
    options: [
      { id: 'poster', label: 'poster', sub: 'large, seen from across the room' },
      { id: 'editorial', label: 'book or magazine', sub: 'sustained reading, held in hands' },
      { id: 'screen', label: 'screen UI', sub: 'app, dashboard, web layout' },
      { id: 'logo', label: 'logo or wordmark', sub: 'a single mark, repeated forever' },
      { id: 'package', label: 'package or label', sub: 'glanced at on a shelf' },
    ],
  },
  {
    key: 'intent',
    title: 'Read first or stop first?',
    subtitle: 'Functional legibility, or stopping power that arrests the eye.',
    options: [
      { id: 'read', label: 'read first', sub: 'the type should disappear and the words land' },
      { id: 'stop', label: 'stop first', sub: 'the type should be the experience itself' },
    ],
  },
  {
    key: 'feeling',
    title: 'What feeling lands first?',
    subtitle: 'One word the design should land on before any reading happens.',
    options: [
      { id: 'calm', label: 'calm', sub: 'considered, literary, slow', examples: 'Garamond · Tiempos · Cormorant' },
      { id: 'modern', label: 'modern', sub: 'efficient, digital, neutral', examples: 'Inter · Söhne · Söhne Mono' },
      { id: 'warm', label: 'warm', sub: 'personal, human, friendly', examples: 'Avenir · Caveat · Recoleta' },
      { id: 'urgent', label: 'urgent', sub: 'loud, theatrical, attention', examples: 'Druk · Bebas Neue · Anton' },
      { id: 'heritage', label: 'heritage', sub: 'institutional, expensive, old money', examples: 'Bodoni · Caslon · Didot' },
      { id: 'sturdy', label: 'sturdy', sub: 'industrial, robust, sure-footed', examples: 'Roboto Slab · Rockwell · Tiempos' },
    ],
  },
  {
    key: 'density',
    title: 'How much text is there?',
    subtitle: "Density shapes the typeface's optical-size band.",
    options: [
      { id: 'paragraphs', label: 'paragraphs', sub: 'long-form prose' },
      { id: 'mixed', label: 'headlines + body', sub: 'editorial mix' },
      { id: 'headlines', label: 'mostly headlines', sub: 'short statements' },
      { id: 'few-words', label: 'few words', sub: 'a name, a tagline, a mark' },
    ],
  },
];

export const VOICE_QUESTION = {
  title: 'One phrase that captures it.',
  subtitle: 'A noun, a place, a year. The agent uses it as the voice anchor.',
  placeholder: 'e.g. smoky jazz, old leather, 2026 fintech, riot grrrl',
};

const SURFACE_LINES: Record<string, string> = {
  poster: 'Surface: a poster, seen from across the room.',
  editorial: 'Surface: a book or magazine, held in hands for sustained reading.',
  screen: 'Surface: a screen UI, glanced at frequently.',
  logo: 'Surface: a logo or wordmark, repeated forever.',
  package: 'Surface: a package or label on a shelf.',
};
const FEELING_LINES: Record<string, string> = {
  calm: 'Feeling: calm, considered, literary.',
  modern: 'Feeling: modern, efficient, digital.',
  warm: 'Feeling: warm, personal, human.',
  urgent: 'Feeling: urgent, loud, theatrical.',
  heritage: 'Feeling: heritage, institutional, old money.',
  sturdy: 'Feeling: sturdy, industrial, robust.',
};
const DENSITY_LINES: Record<string, string> = {
  paragraphs: 'Density: long-form prose. Body type matters most.',
  mixed: 'Density: editorial mix of headlines and body.',
  headlines: 'Density: mostly headlines and short statements.',
  'few-words': 'Density: a few words. A name or a tagline.',
};
const SURFACE_LABELS: Record<string, string> = { poster: 'poster', editorial: 'book or magazine', screen: 'screen UI', logo: 'logo or wordmark', package: 'package or label' };
const DENSITY_SENTENCES: Record<string, string> = { paragraphs: 'Long-form prose.', mixed: 'Headlines and body.', headlines: 'Mostly headlines.', 'few-words': 'A few words.' };

export function isComplete(a: QuestionnaireAnswers): boolean {
  return !!(a.surface && a.intent && a.feeling && a.density);
}

export function questionnaireBrief(a: QuestionnaireAnswers): string {
  const voice = a.voice?.trim();
  const system =
    a.density === 'paragraphs' || a.density === 'mixed' || a.surface === 'editorial'
      ? 'This brief calls for a typography system. Return a paired set: one pick with role "heading" and one pick with role "body". The third pick may be a solo alternate. Cite either contrast pairing or the two-weights-from-one-family pattern.'
      : 'This brief is solo. One typeface, one role. Set role to "solo" on each pick.';
  return [
    SURFACE_LINES[a.surface ?? ''] ?? '',
    FEELING_LINES[a.feeling ?? ''] ?? '',
    DENSITY_LINES[a.density ?? ''] ?? '',
    voice ? `Voice anchor: ${voice}.` : 'Voice anchor: not specified.',
    '',
    system,
    '',
    "Pick three typefaces. Two should be in the user's library if possible. The third can be a font you would suggest installing if no perfect fit exists in the library. Name it explicitly.",
  ].join('\n');
}

export function articleFor(word: string): string {
  return /^[aeiou]/i.test(word) ? 'An' : 'A';
}

export function questionnaireDisplay(a: QuestionnaireAnswers): string {
  const feeling = a.feeling ?? '';
  const voice = a.voice?.trim();
  const intent = a.intent === 'stop' ? 'stop-first' : 'read-first';
  return `${articleFor(feeling)} ${feeling}, ${intent} ${SURFACE_LABELS[a.surface ?? ''] ?? ''}. ${DENSITY_SENTENCES[a.density ?? ''] ?? ''}${voice ? ` Voice: ${voice}.` : ''}`;
}

/** The summary under the questions: only the steps answered so far. */
export function answersSummary(a: QuestionnaireAnswers): string {
  const density = QUESTIONS[3].options.find((o) => o.id === a.density)?.label;
  return [a.surface && SURFACE_LABELS[a.surface], a.intent && (a.intent === 'stop' ? 'stop first' : 'read first'), a.feeling, density].filter(Boolean).join(' · ');
}

/** The first question the answers leave open (4 is the phrase). */
export function firstOpenStep(a: QuestionnaireAnswers): number {
  const open = QUESTIONS.findIndex((q) => !a[q.key]);
  return open < 0 ? 4 : open;
}

export function shareLink(a: QuestionnaireAnswers): string {
  const params = new URLSearchParams({ surface: a.surface ?? '', intent: a.intent ?? '', feeling: a.feeling ?? '', density: a.density ?? '' });
  if (a.voice?.trim()) params.set('voice', a.voice.trim());
  return `typestead://questionnaire?${params.toString()}`;
}
