// Parses "typestead://…" links into what the app frame should do with them.

export const LEARN_PRIMERS = ['kerning', 'variable-fonts', 'anatomy', 'personality', 'optical-sizes', 'history'] as const;
export type LearnPrimer = (typeof LEARN_PRIMERS)[number];

export interface QuestionnaireAnswers {
  surface?: string;
  intent?: 'read' | 'stop';
  feeling?: string;
  density?: string;
  voice?: string;
}

export type DeepLinkTarget =
  | { kind: 'recipe'; id: string }
  | { kind: 'font'; postscriptName: string }
  | { kind: 'learn'; primer: LearnPrimer }
  | { kind: 'gallery' }
  | { kind: 'indesign' }
  | { kind: 'questionnaire'; answers?: QuestionnaireAnswers }
  | { kind: 'unknown' };

// The shell registers "typestead-student:"; links the page itself hands out use "typestead:".
const SCHEMES = new Set(['typestead:', 'typestead-student:']);

const PRIMER_PREFIXES: ReadonlyArray<[string, LearnPrimer]> = [
  ['kern', 'kerning'],
  ['var', 'variable-fonts'],
  ['anat', 'anatomy'],
  ['person', 'personality'],
  ['opt', 'optical-sizes'],
  ['hist', 'history'],
  ['moment', 'history'],
];

export function learnPrimerFor(word: string | undefined): LearnPrimer {
  const lower = (word || 'kerning').toLowerCase();
  return PRIMER_PREFIXES.find(([prefix]) => lower.startsWith(prefix))?.[1] ?? 'kerning';
}

function safeDecode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

function questionnaireAnswers(params: URLSearchParams): QuestionnaireAnswers | undefined {
  const answers: QuestionnaireAnswers = {};
  for (const key of ['surface', 'feeling', 'density', 'voice'] as const) {
    const value = params.get(key);
    if (value) answers[key] = value;
  }
  const intent = params.get('intent');
  if (intent === 'read' || intent === 'stop') answers.intent = intent;
  return Object.keys(answers).length > 0 ? answers : undefined;
}

export function parseDeepLink(raw: string): DeepLinkTarget {
  let url: URL;
  try {
    url = new URL(raw);
  } catch {
    return { kind: 'unknown' };
  }
  if (!SCHEMES.has(url.protocol.toLowerCase())) return { kind: 'unknown' };
  const joined = `${url.host}${url.pathname}`.replace(/^\/+|\/+$/g, '');
  const [first = '', second] = joined.split('/');
  switch (first.toLowerCase()) {
    case 'recipe':
      return second ? { kind: 'recipe', id: safeDecode(second) } : { kind: 'unknown' };
    case 'font':
      return second ? { kind: 'font', postscriptName: safeDecode(second) } : { kind: 'unknown' };
    case 'learn':
      return { kind: 'learn', primer: learnPrimerFor(second ? safeDecode(second) : undefined) };
    case 'gallery':
      return { kind: 'gallery' };
    case 'indesign':
      return { kind: 'indesign' };
    case 'questionnaire':
      return { kind: 'questionnaire', answers: questionnaireAnswers(url.searchParams) };
    default:
      return { kind: 'unknown' };
  }
}

/** In a plain browser the hash doubles as a link: "#/learn/optical" reads as "typestead://learn/optical". */
export function deepLinkFromHash(hash: string): DeepLinkTarget {
  return parseDeepLink(`typestead://${hash.replace(/^#\/?/, '')}`);
}
