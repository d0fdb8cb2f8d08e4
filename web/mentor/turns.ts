// The conversation as stored per assignment: student turns and two-voice replies. Loading keeps
// only well-formed turns and closes answers that were cut off by a reload or a crash.
import { isObject, readJson, removeKey, text, writeJson } from './store';

export type VoiceName = 'guide' | 'mentor';
export const VOICES: readonly VoiceName[] = ['guide', 'mentor'];

export interface MenuCheck {
  cited: string;
  found: boolean;
  suggestion: string;
  lookup: string;
}

export interface Voice {
  text: string;
  status: 'streaming' | 'done' | 'failed';
  error?: { code: string; message: string };
  model?: string;
  servedModel?: string;
  finish?: string;
  menuChecks?: MenuCheck[];
  replaced?: 'authoring';
  keys?: 'windows';
}

export interface MarkSet {
  image?: string;
  marks: { n: number; x: number; y: number; label: string }[];
  status: 'marking' | 'done';
  note?: string;
}

export interface StudentTurn {
  id: string;
  role: 'student';
  text: string;
  at: string;
  step: number;
  image?: boolean;
  readState?: boolean;
  files?: string[];
}

export interface ReplyTurn {
  id: string;
  role: 'reply';
  at: string;
  model: string;
  guide: Voice;
  mentor: Voice;
  complete: boolean;
  checked?: number[];
  marked?: MarkSet;
}

export type Turn = StudentTurn | ReplyTurn;

export const UNFINISHED = { code: 'unfinished', message: 'Typestead closed or reloaded while this answer was still arriving.' };
export const INTERRUPTED = { code: 'interrupted', message: 'The connection closed before the answer finished.' };
export const STOPPED = { code: 'stopped', message: 'You stopped this answer.' };

const b36 = (n: number) => Math.floor(n).toString(36);
const random6 = () => Array.from({ length: 6 }, () => b36(Math.random() * 36)).join('');
export const turnId = (prefix: 'you' | 'reply', now = Date.now()) => `${prefix}-${b36(now)}-${random6()}`;

export const turnsKey = (id: string) => `typestead.student.mentor.v1.${id}`;

function voiceFrom(raw: unknown): Voice | null {
  if (!isObject(raw)) return null;
  const status = raw.status === 'streaming' || raw.status === 'done' || raw.status === 'failed' ? raw.status : null;
  if (!status) return null;
  const v: Voice = { text: text(raw.text), status };
  if (isObject(raw.error)) v.error = { code: text(raw.error.code), message: text(raw.error.message) };
  for (const k of ['model', 'servedModel', 'finish'] as const) if (typeof raw[k] === 'string') v[k] = raw[k] as string;
  if (Array.isArray(raw.menuChecks)) v.menuChecks = raw.menuChecks.filter(isObject).map((m) => ({ cited: text(m.cited), found: m.found === true, suggestion: text(m.suggestion), lookup: text(m.lookup) }));
  if (raw.replaced === 'authoring') v.replaced = 'authoring';
  if (raw.keys === 'windows') v.keys = 'windows';
  return v;
}

function markFrom(raw: unknown): MarkSet | undefined {
  if (!isObject(raw)) return undefined;
  const marks = Array.isArray(raw.marks)
    ? raw.marks.filter(isObject).slice(0, 3).map((m) => ({ n: Math.round(Number(m.n)) || 0, x: Number(m.x) || 0, y: Number(m.y) || 0, label: text(m.label).slice(0, 60) }))
    : [];
  const set: MarkSet = { marks, status: raw.status === 'marking' ? 'marking' : 'done' };
  if (typeof raw.image === 'string' && /^data:image\/(jpeg|png|webp);/.test(raw.image)) set.image = raw.image;
  if (typeof raw.note === 'string') set.note = raw.note.slice(0, 200);
  if (set.status === 'marking') {
    set.status = 'done';
    set.note = 'Typestead closed before the picture was marked.';
  }
  return set;
}

/** A turn as read from storage, or null when it is not one. Answers cut off mid-way are closed. */
export function turnFrom(raw: unknown): Turn | null {
  if (!isObject(raw) || typeof raw.id !== 'string') return null;
  if (raw.role === 'student') {
    if (typeof raw.text !== 'string') return null;
    return {
      id: raw.id,
      role: 'student',
      text: raw.text,
      at: text(raw.at),
      step: Number.isInteger(raw.step) ? (raw.step as number) : -1,
      image: raw.image === true || undefined,
      readState: raw.readState === true || undefined,
      files: Array.isArray(raw.files) ? raw.files.filter((f): f is string => typeof f === 'string').slice(0, 3) : undefined,
    };
  }
  if (raw.role !== 'reply') return null;
  const guide = voiceFrom(raw.guide);
  const mentor = voiceFrom(raw.mentor);
  if (!guide || !mentor) return null;
  for (const v of [guide, mentor]) {
    if (v.status === 'streaming') {
      v.status = 'failed';
      v.error = { ...UNFINISHED };
    }
  }
  return {
    id: raw.id,
    role: 'reply',
    at: text(raw.at),
    model: text(raw.model),
    guide,
    mentor,
    complete: raw.complete === true,
    checked: Array.isArray(raw.checked) ? raw.checked.filter((n): n is number => Number.isInteger(n)).slice(0, 40) : undefined,
    marked: markFrom(raw.marked),
  };
}

export function turnsFrom(raw: unknown): Turn[] {
  return Array.isArray(raw) ? raw.map(turnFrom).filter((t): t is Turn => t !== null) : [];
}

export function loadTurns(id: string): Turn[] {
  return readJson(turnsKey(id), (v) => (Array.isArray(v) ? turnsFrom(v) : null)) ?? [];
}

/** The last 40 turns, screenshots kept only on the three newest marked replies. */
export function turnsToStore(turns: readonly Turn[], keepPictures = 3): Turn[] {
  const last = turns.slice(-40);
  let pictures = 0;
  const out: Turn[] = [];
  for (let i = last.length - 1; i >= 0; i--) {
    const t = last[i];
    if (t.role === 'reply' && t.marked?.image) {
      pictures++;
      if (pictures > keepPictures) {
        const { image: _dropped, ...marked } = t.marked;
        out.push({ ...t, marked });
        continue;
      }
    }
    out.push(t);
  }
  return out.reverse();
}

export type SaveOutcome = 'saved' | 'saved-without-pictures' | 'failed';

/**
 * Saves the conversation. When the browser refuses (storage full), it tries again without any
 * screenshot; when that fails too the caller tells the student it will not survive closing.
 */
export function saveTurns(id: string, turns: readonly Turn[]): SaveOutcome {
  if (!turns.length) {
    removeKey(turnsKey(id));
    return 'saved';
  }
  if (writeJson(turnsKey(id), turnsToStore(turns), Array.isArray)) return 'saved';
  if (writeJson(turnsKey(id), turnsToStore(turns, 0), Array.isArray)) return 'saved-without-pictures';
  return 'failed';
}

export interface HistoryEntry {
  role: 'student' | 'guide' | 'mentor';
  text: string;
}

/** Student texts and the done, non-empty voice texts, in order. */
export function historyOf(turns: readonly Turn[]): HistoryEntry[] {
  const out: HistoryEntry[] = [];
  for (const t of turns) {
    if (t.role === 'student') out.push({ role: 'student', text: t.text });
    else for (const v of VOICES) if (t[v].status === 'done' && t[v].text.trim()) out.push({ role: v, text: t[v].text });
  }
  return out;
}

const SAYS_WHAT_WAS_DONE = /\balready\b|\bI\s+(set|did|made|chose|picked|finished|changed)\b/i;

/**
 * At most `max` entries, the question last: when there are more, the last l entries plus, from
 * before them, the first student message and up to three later student messages that say what the
 * student already did, with l as large as fits.
 */
export function cutHistory(entries: readonly HistoryEntry[], max = 16): HistoryEntry[] {
  if (entries.length <= max) return [...entries];
  for (let l = max; l >= 1; l--) {
    const start = entries.length - l;
    const before = entries.slice(0, start);
    const firstStudent = before.findIndex((e) => e.role === 'student');
    const kept: number[] = [];
    if (firstStudent >= 0) kept.push(firstStudent);
    for (let i = firstStudent + 1; i < before.length && kept.length < 4; i++) {
      if (firstStudent >= 0 && before[i].role === 'student' && SAYS_WHAT_WAS_DONE.test(before[i].text)) kept.push(i);
    }
    if (kept.length + l <= max) return [...kept.map((i) => entries[i]), ...entries.slice(start)];
  }
  return entries.slice(-max);
}
