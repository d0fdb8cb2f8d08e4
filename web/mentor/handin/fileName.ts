// The file-name check: a match, or the one hint that turns the name into one.
import type { FileCheck } from './checks';

const WHY = 'Your teacher sorts the class by file name, so it has to match the brief exactly.';
const FINDER = 'To rename it in Finder, click the file once, press Return, type the new name, and press Return again.';
const INVISIBLE = /[\u200b-\u200d\u2060\ufeff\u00ad]/g;
const HAS_INVISIBLE = /[\u200b-\u200d\u2060\ufeff\u00ad]/;

/** Letters outside Latin-1, with the marks that follow them, replaced by a or A. */
function latinised(name: string): { name: string; letters: string[] } {
  const letters: string[] = [];
  const out = name.normalize('NFC').replace(/(\p{L})(\p{M}*)/gu, (whole, letter: string) => {
    if (whole.length === 1 && whole.charCodeAt(0) <= 0xff) return whole;
    if ([...whole].every((c) => c.charCodeAt(0) <= 0xff)) return whole;
    letters.push(whole);
    return letter === letter.toLowerCase() ? 'a' : 'A';
  });
  return { name: out, letters };
}

const HINTS: { fix(name: string): string | null; words(name: string, fixed: string): string }[] = [
  {
    fix: (n) => (/\.[A-Z]+$/.test(n) && /[A-Z]/.test(n.slice(n.lastIndexOf('.'))) ? n.slice(0, n.lastIndexOf('.')) + n.slice(n.lastIndexOf('.')).toLowerCase() : null),
    words: (n, f) => `Write the ending in small letters: ${f.slice(f.lastIndexOf('.'))}, not ${n.slice(n.lastIndexOf('.'))}.`,
  },
  {
    fix: (n) => (/(\.[a-z0-9]+)\1$/i.test(n) ? n.replace(/(\.[a-z0-9]+)\1$/i, '$1') : null),
    words: (n) => `The name ends in ${n.slice(n.lastIndexOf('.'))} twice. Take one out.`,
  },
  {
    fix: (n) => {
      const m = /^(.*?)( \(\d+\)| \d+| copy)(\.[^.]+)$/i.exec(n);
      return m ? m[1] + m[3] : null;
    },
    words: (n, f) => `Take out "${n.slice(f.lastIndexOf('.'), n.lastIndexOf('.')).trim()}" at the end of the name: it is added to copies of a file.`,
  },
  {
    fix: (n) => (HAS_INVISIBLE.test(n) ? n.replace(INVISIBLE, '') : null),
    words: () => 'The name holds an invisible character, often pasted in along with the text. Type the name again by hand.',
  },
  { fix: (n) => (n.includes('-') ? n.replace(/-/g, '_') : null), words: () => 'Use underscores (_) where the name has hyphens (-).' },
  { fix: (n) => (n.includes(' ') ? n.replace(/ /g, '_') : null), words: () => 'Use underscores (_) where the name has spaces.' },
  { fix: (n) => (n.includes(' ') ? n.replace(/ /g, '') : null), words: () => 'Take the spaces out of the name.' },
  { fix: (n) => (/^\p{Ll}/u.test(n) ? n[0].toUpperCase() + n.slice(1) : null), words: () => 'Start the name with a capital letter.' },
];

export function checkFileName(rawName: string, pattern: RegExp, example: string): FileCheck {
  const name = rawName.normalize('NFC');
  const base = { id: 'file-name', label: `File name: ${example}`, why: WHY };
  const like = example ? `The brief asks for a name like ${example}.` : 'It does not fit the brief.';
  const matches = (n: string) => {
    pattern.lastIndex = 0;
    return pattern.exec(n);
  };
  const m = matches(name);
  if (m) {
    const last = m.groups?.lastname;
    if (last && /[\s_]/.test(last)) return { ...base, result: 'your_call', detail: `${name} fits the brief, but make sure "${last}" is your last name only, as the brief asks.` };
    return { ...base, result: 'met', detail: `${name} fits the brief.` };
  }
  if (/^(your[\s_-]*)?last[\s_-]*name/i.test(name.trim())) {
    return { ...base, result: 'not_met', detail: `${name} still starts with the example's "Lastname". Put your own last name there. ${FINDER}` };
  }
  if (name !== name.trim()) {
    const where = name.startsWith(' ') || /^\s/.test(name) ? 'starts' : 'ends';
    return { ...base, result: 'not_met', detail: `The name ${where} with a space. Take it out. ${FINDER}` };
  }
  const latin = latinised(name);
  if (latin.letters.length && matches(latin.name)) {
    return { ...base, result: 'your_call', detail: `Typestead's pattern for this name only knows Latin letters, so it cannot check ${latin.letters.join(', ')}. If the rest of the name matches ${example || 'the example'}, it should be fine; ask your teacher if in doubt.` };
  }
  for (const hint of HINTS) {
    const fixed = hint.fix(name);
    if (fixed !== null && fixed !== name && matches(fixed)) {
      return { ...base, result: 'not_met', detail: `"${name}" does not fit. ${like} ${hint.words(name, fixed)} ${FINDER}` };
    }
  }
  return { ...base, result: 'not_met', detail: `"${name}" does not fit. ${like} Compare it with the example, letter by letter, including capitals and the underscore. ${FINDER}` };
}
