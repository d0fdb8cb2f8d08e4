// How a text is read aloud: split into sentences, words respelled so the voice says them as a
// typographer would, the voice chosen, and the reading time estimated.

/** Sentences end at ".", "!" or "?"; a full stop between two digits (a decimal point) does not end one. */
export function splitSentences(text: string): string[] {
  const sentences: string[] = [];
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c !== '.' && c !== '!' && c !== '?') continue;
    if (c === '.' && /\d/.test(text[i - 1] ?? '') && /\d/.test(text[i + 1] ?? '')) continue;
    // A run of closing marks ("?!", "…", a quote) stays with its sentence.
    let end = i + 1;
    while (end < text.length && /[.!?"'”’)\]]/.test(text[end])) end++;
    const sentence = text.slice(start, end).trim();
    if (sentence) sentences.push(sentence);
    start = end;
    i = end - 1;
  }
  const rest = text.slice(start).trim();
  if (rest) sentences.push(rest);
  return sentences;
}

const LEAD_BEFORE = /\b(molten|hot|cast|strips? of|slugs? of|bars? of)\s+lead\b/gi;
const LEAD_AFTER = /\blead(\s+(?:type|letters|strips?|slugs?|alloy|spacers?))\b/gi;

/** Respells the words a speech voice gets wrong in type talk. */
export function pronounce(text: string): string {
  return text
    .replace(/\bleading\b/gi, (w) => (w[0] === 'L' ? 'Ledding' : 'ledding'))
    .replace(LEAD_BEFORE, (whole) => whole.replace(/lead$/i, (w) => (w[0] === 'L' ? 'Led' : 'led')))
    .replace(LEAD_AFTER, (whole) => whole.replace(/^lead/i, (w) => (w[0] === 'L' ? 'Led' : 'led')))
    .replace(/\bcolophons\b/gi, 'col-oh-fons')
    .replace(/\bcolophon\b/gi, 'col-oh-fon')
    .replace(/\bsans\b/gi, 'sanz')
    .replace(/\bNeue\b/g, 'Noy-uh');
}

const PREFERRED = ['Samantha', 'Ava', 'Allison', 'Zoe', 'Daniel', 'Karen', 'Moira', 'Tessa', 'Alex', 'Google US English'];

export interface VoiceLike {
  name: string;
  lang: string;
}

/** The preferred English voice by name, else the first English voice, else the first voice. */
export function pickVoice<V extends VoiceLike>(voices: readonly V[]): V | null {
  for (const name of PREFERRED) {
    const hit = voices.find((v) => v.name === name || v.name.startsWith(`${name} `));
    if (hit) return hit;
  }
  return voices.find((v) => /^en([-_]|$)/i.test(v.lang)) ?? voices[0] ?? null;
}

/** Minutes to read aloud at 160 words a minute, at least one. */
export function readingMinutes(text: string): number {
  const words = text.split(/\s+/).filter(Boolean).length;
  return Math.max(1, Math.round(words / 160));
}
