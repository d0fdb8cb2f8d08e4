// Marking the student's screenshot: when the guide answers with numbered instructions, the model
// is asked where on the picture each one happens, and up to three numbered marks are drawn there.
import { callEngine } from './engineCall';
import { isObject, readRaw, removeKey, text, writeFlag } from './store';
import type { MarkSet } from './turns';

export const MARK_KEY = 'typestead.student.mark-clicks.v1';
export const READ_ALOUD_KEY = 'typestead.student.read-aloud.v1';
export const MARK_TIMEOUT_MS = 60_000;
/** The picture kept with the reply: its longer side at most this, as a JPEG of this quality. */
export const MARKED_SIDE = 1200;
export const MARKED_QUALITY = 0.7;

export const MARK_FAILED = 'The picture could not be marked this time.';

export const markingOn = () => readRaw(MARK_KEY) !== 'off';
export function setMarking(on: boolean): void {
  if (on) removeKey(MARK_KEY);
  else writeFlag(MARK_KEY, 'off');
}

export const readAloudOn = () => readRaw(READ_ALOUD_KEY) === 'on';
export function setReadAloud(on: boolean): void {
  if (on) writeFlag(READ_ALOUD_KEY, 'on');
  else removeKey(READ_ALOUD_KEY);
}

/** A numbered line: one or two digits followed by "." or ")". */
export const hasNumberedLine = (guide: string) => /^\s*(?:\*\*)?\d{1,2}[.)]\s/m.test(guide);

export function marksFrom(body: unknown): { marks: MarkSet['marks']; note: string } | null {
  if (!isObject(body) || !Array.isArray(body.marks)) return null;
  const clamp = (n: unknown) => Math.min(1, Math.max(0, Number(n) || 0));
  const marks = body.marks
    .filter(isObject)
    .filter((m) => Number.isFinite(Number(m.x)) && Number.isFinite(Number(m.y)))
    .slice(0, 3)
    .map((m, i) => ({ n: Number.isInteger(m.n) ? (m.n as number) : i + 1, x: clamp(m.x), y: clamp(m.y), label: text(m.label).slice(0, 60) }));
  return { marks, note: text(body.note).slice(0, 200) };
}

export function markedStatus(count: number): string {
  return count === 0 ? 'Nothing was marked on your picture.' : `Your picture is marked in ${count} place${count === 1 ? '' : 's'}.`;
}

/** Asks where to mark; the finished mark set, never a throw. */
export async function markPicture(model: string, image: string, guide: string, scaled: string, signal: AbortSignal): Promise<MarkSet> {
  const answer = await callEngine('/api/student/mark', { method: 'POST', body: { model, image, guide }, timeoutMs: MARK_TIMEOUT_MS, signal });
  const read = answer.kind === 'answer' && answer.ok ? marksFrom(answer.body) : null;
  if (!read) return { image: scaled, marks: [], status: 'done', note: MARK_FAILED };
  return { image: scaled, marks: read.marks, status: 'done', note: read.note || undefined };
}
