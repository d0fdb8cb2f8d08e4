// Earlier conversations of an assignment: a new conversation puts the current one here (newest
// first, at most ten), and opening one swaps it with the current one.
import type { AttachedFile } from './mentorFiles';
import { isObject, readJson, removeKey, text, texts, writeJson } from './store';
import { turnsFrom, turnsToStore, type Turn } from './turns';

export const MAX_ARCHIVED = 10;
export const archiveKey = (id: string) => `typestead.student.mentor-archive.v1.${id}`;

export interface Archived {
  id: string;
  startedAt: string;
  lastAt: string;
  first: string;
  questions: number;
  turns: Turn[];
  files: string[];
  place: { step: string; done: string[] };
}

/** The archive entry of a conversation, or null when the student never asked anything in it. */
export function archivedOf(turns: readonly Turn[], files: readonly Pick<AttachedFile, 'name'>[], place: { step: string; done: readonly string[] }): Archived | null {
  const asked = turns.filter((t) => t.role === 'student');
  if (!asked.length) return null;
  const first = asked[0];
  const started = Date.parse(first.at);
  return {
    id: `conv-${Number.isFinite(started) ? started : first.id}`,
    startedAt: first.at,
    lastAt: turns[turns.length - 1].at,
    first: first.text.slice(0, 140),
    questions: asked.length,
    turns: turnsToStore(turns, 0),
    files: files.map((f) => f.name).slice(0, 3),
    place: { step: place.step, done: place.done.slice(0, 60) },
  };
}

function archivedFrom(raw: unknown): Archived | null {
  if (!isObject(raw) || typeof raw.id !== 'string') return null;
  const turns = turnsFrom(raw.turns);
  if (!turns.length) return null;
  const place = isObject(raw.place) ? raw.place : {};
  return {
    id: raw.id,
    startedAt: text(raw.startedAt),
    lastAt: text(raw.lastAt),
    first: text(raw.first).slice(0, 140),
    questions: Number.isInteger(raw.questions) ? (raw.questions as number) : turns.filter((t) => t.role === 'student').length,
    turns,
    files: texts(raw.files).slice(0, 3),
    place: { step: text(place.step), done: texts(place.done).slice(0, 60) },
  };
}

export function loadArchive(id: string): Archived[] {
  return (readJson(archiveKey(id), (v) => (Array.isArray(v) ? v.map(archivedFrom).filter((a): a is Archived => a !== null) : null)) ?? []).slice(0, MAX_ARCHIVED);
}

export function saveArchive(id: string, list: readonly Archived[]): boolean {
  if (!list.length) {
    removeKey(archiveKey(id));
    return true;
  }
  return writeJson(archiveKey(id), list.slice(0, MAX_ARCHIVED), Array.isArray);
}

/** Newest first, at most ten; an entry with the same id is replaced. */
export function withArchived(list: readonly Archived[], entry: Archived | null): Archived[] {
  if (!entry) return [...list];
  return [entry, ...list.filter((a) => a.id !== entry.id)].slice(0, MAX_ARCHIVED);
}

/** Opening an archived conversation: it leaves the archive and the current one takes its place. */
export function swapIn(list: readonly Archived[], openId: string, current: Archived | null): { opened: Archived | null; list: Archived[] } {
  const opened = list.find((a) => a.id === openId) ?? null;
  if (!opened) return { opened: null, list: [...list] };
  return { opened, list: withArchived(list.filter((a) => a.id !== openId), current) };
}
