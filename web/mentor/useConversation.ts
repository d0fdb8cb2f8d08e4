// The conversation of one assignment: asking, streaming both voices, stopping, and keeping it all
// in storage as it happens, so a reload or a crash mid-answer loses neither the question nor what
// had arrived.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { Assignment } from './assignments';
import { streamAnswer } from './mentorStream';
import { VOICES, cutHistory, historyOf, loadTurns, saveTurns, turnId, type ReplyTurn, type StudentTurn, type Turn, type VoiceName } from './turns';
import { stepJump } from './steps';
import { isLeaving, whenLeaving } from './pageLeaving';
import type { OnMac } from './approvedOnMac';
import { reduceImage } from '../bridge/capture';
import { archivedOf, loadArchive, saveArchive, swapIn, withArchived, type Archived } from './archive';
import { loadFiles, saveFiles, type AttachedFile } from './mentorFiles';
import { hasNumberedLine, markedStatus, markPicture, MARKED_QUALITY, MARKED_SIDE, MARK_FAILED } from './marks';

const SAVE_EVERY_MS = 1000;

export const SAVE_FAILED = 'This conversation could not be saved on this Mac (its storage is full), so it will not be here after you close Typestead.';

// A connection that drops may be the first sign of a reload: the browser cuts the request a moment
// before the page says it is going. The answer shows as interrupted at once, but is written so
// only once the page has plainly stayed.
const DROPPED_WRITE_DELAY_MS = 300;

const dropped = (reply: ReplyTurn) => VOICES.some((v) => reply[v].status === 'failed' && reply[v].error?.code === 'interrupted');

function stillArriving(reply: ReplyTurn): ReplyTurn {
  const next = { ...reply };
  for (const v of VOICES) if (next[v].status === 'failed' && next[v].error?.code === 'interrupted') next[v] = { text: next[v].text, status: 'streaming' };
  return next;
}

export interface AskContext {
  model: string;
  stepIndex: number;
  includeState: boolean;
  plan?: unknown;
  /** Approved families found on this Mac. */
  onMac?: readonly OnMac[];
  /** The screenshot going with the question, when marking is on. */
  image?: string;
  marking?: boolean;
  /** Facts of files the question is about, beyond the attached ones. */
  attachments?: readonly Record<string, unknown>[];
  /** Where the student is, for the archive. */
  place?: { step: string; done: readonly string[] };
}

export function useConversation(assignment: Assignment | null, onJump: (index: number) => void) {
  const id = assignment?.id ?? null;
  const [turns, setTurns] = useState<Turn[]>([]);
  const [status, setStatus] = useState('');
  const [saveProblem, setSaveProblem] = useState('');
  const turnsRef = useRef<Turn[]>([]);
  const inFlight = useRef<AbortController | null>(null);
  const lastSave = useRef(0);
  const [files, setFilesState] = useState<AttachedFile[]>([]);
  const filesRef = useRef<AttachedFile[]>([]);
  const [archive, setArchive] = useState<Archived[]>([]);

  const save = useCallback((key: string, list: Turn[]) => {
    if (isLeaving()) return;
    lastSave.current = Date.now();
    const outcome = saveTurns(key, list);
    setSaveProblem(outcome === 'failed' ? SAVE_FAILED : '');
  }, []);

  // One pending write of the whole conversation at a time; a write now replaces it.
  const pending = useRef<number | undefined>(undefined);
  const droppedUnwritten = useRef<string | null>(null);
  const saveNow = useCallback(() => {
    window.clearTimeout(pending.current);
    pending.current = undefined;
    droppedUnwritten.current = null;
    if (id) save(id, turnsRef.current);
  }, [id, save]);
  const saveLater = useCallback(
    (ms: number) => {
      window.clearTimeout(pending.current);
      pending.current = window.setTimeout(saveNow, Math.max(0, ms));
    },
    [saveNow],
  );
  useEffect(() => () => window.clearTimeout(pending.current), [id]);

  // Streamed words reach the screen once a frame, however many arrive in it; the ref, and so every
  // write to storage, has them at once.
  const frame = useRef<number | undefined>(undefined);
  const put = useCallback((list: Turn[]) => {
    if (frame.current !== undefined) cancelAnimationFrame(frame.current);
    frame.current = undefined;
    turnsRef.current = list;
    setTurns(list);
  }, []);
  const putSoon = useCallback((list: Turn[]) => {
    turnsRef.current = list;
    frame.current ??= requestAnimationFrame(() => {
      frame.current = undefined;
      setTurns(turnsRef.current);
    });
  }, []);
  useEffect(
    () => () => {
      if (frame.current !== undefined) cancelAnimationFrame(frame.current);
    },
    [],
  );

  // What arrived since the last save is written once as the page starts to go; nothing after.
  useEffect(
    () =>
      whenLeaving(() => {
        if (!id || !turnsRef.current.length) return;
        // A drop not yet written is the page going: that answer was still arriving.
        const unwritten = droppedUnwritten.current;
        const list = turnsRef.current.map((t) => (t.id === unwritten && t.role === 'reply' ? stillArriving(t) : t));
        saveTurns(id, list);
      }),
    [id],
  );

  const putFiles = useCallback(
    (next: AttachedFile[]) => {
      filesRef.current = next;
      setFilesState(next);
      if (id && !saveFiles(id, next)) setSaveProblem(SAVE_FAILED);
    },
    [id],
  );

  useEffect(() => {
    // A new assignment: what was in flight for the last one stops, and its own turns come back.
    inFlight.current?.abort();
    inFlight.current = null;
    put(id ? loadTurns(id) : []);
    const stored = id ? loadFiles(id) : [];
    filesRef.current = stored;
    setFilesState(stored);
    setArchive(id ? loadArchive(id) : []);
    setStatus('');
    return () => {
      inFlight.current?.abort();
      inFlight.current = null;
    };
  }, [id, put]);

  const streaming = turns.some((t) => t.role === 'reply' && (t.guide.status === 'streaming' || t.mentor.status === 'streaming'));

  // The screenshot is kept small with the reply, marked "marking" while the model looks at it.
  const mark = useCallback(
    async (reply: ReplyTurn, image: string, model: string, controller: AbortController): Promise<ReplyTurn> => {
      const update = (marked: ReplyTurn['marked']) => {
        const current = turnsRef.current;
        const at = current.findIndex((t) => t.id === reply.id);
        if (at < 0) return null;
        const next = { ...(current[at] as ReplyTurn), marked };
        const list = current.slice();
        list[at] = next;
        put(list);
        saveNow();
        return next;
      };
      let scaled: string;
      try {
        scaled = (await reduceImage(image, MARKED_SIDE, MARKED_QUALITY)).dataUrl;
      } catch {
        setStatus(MARK_FAILED);
        return update({ marks: [], status: 'done', note: MARK_FAILED }) ?? reply;
      }
      inFlight.current = controller;
      update({ image: scaled, marks: [], status: 'marking' });
      const marked = await markPicture(model, image, reply.guide.text, scaled, controller.signal);
      if (inFlight.current === controller) inFlight.current = null;
      if (controller.signal.aborted) return update({ image: scaled, marks: [], status: 'done', note: MARK_FAILED }) ?? reply;
      setStatus(marked.note === MARK_FAILED ? MARK_FAILED : markedStatus(marked.marks.length));
      return update(marked) ?? reply;
    },
    [put, saveNow],
  );

  const ask = useCallback(
    async (question: string, ctx: AskContext): Promise<ReplyTurn | null> => {
      if (!id || !assignment || !question.trim() || inFlight.current) return null;
      const now = Date.now();
      const unsent = filesRef.current.filter((f) => !f.sent);
      const image = ctx.marking !== false ? ctx.image : undefined;
      const student: StudentTurn = {
        id: turnId('you', now),
        role: 'student',
        text: question.trim(),
        at: new Date(now).toISOString(),
        step: ctx.stepIndex,
        image: image ? true : undefined,
        readState: ctx.includeState || undefined,
        files: unsent.length ? unsent.map((f) => f.name).slice(0, 3) : undefined,
      };
      if (unsent.length) putFiles(filesRef.current.map((f) => (f.sent ? f : { ...f, sent: true })));
      const reply: ReplyTurn = {
        id: turnId('reply', now),
        role: 'reply',
        at: new Date(now).toISOString(),
        model: ctx.model,
        complete: false,
        guide: { text: '', status: 'streaming' },
        mentor: { text: '', status: 'streaming' },
      };
      const before = turnsRef.current;
      const messages = cutHistory([...historyOf(before), { role: 'student', text: student.text }]);
      const list = [...before, student, reply];
      put(list);
      // Stored before the request leaves: a crash from here on still shows the question.
      save(id, list);
      setStatus('Asking the guide and the mentor.');
      const controller = new AbortController();
      inFlight.current = controller;
      const replace = (next: ReplyTurn, soon = false) => {
        const current = turnsRef.current;
        const at = current.findIndex((t) => t.id === next.id);
        if (at < 0) return null;
        const updated = current.slice();
        updated[at] = next;
        (soon ? putSoon : put)(updated);
        return updated;
      };
      const final = await streamAnswer(reply, {
        signal: controller.signal,
        body: {
          assignmentId: id,
          stepIndex: ctx.stepIndex,
          model: ctx.model,
          messages,
          includeState: ctx.includeState,
          ...(ctx.plan ? { plan: ctx.plan } : {}),
          ...(ctx.onMac?.length ? { onMac: ctx.onMac } : {}),
          ...(image ? { image } : {}),
          ...(unsent.length || ctx.attachments?.length ? { attachments: [...unsent.map((f) => f.facts), ...(ctx.attachments ?? [])].slice(0, 3) } : {}),
        },
        onChange(next, finished?: VoiceName) {
          if (controller.signal.aborted && next.guide.status === 'streaming') return;
          // A voice ending (or failing) is written and shown at once; words only once a frame on
          // screen and once a second in storage, even while the other voice is still answering.
          const before = turnsRef.current.find((t) => t.id === next.id) as ReplyTurn | undefined;
          const settled = !!finished || VOICES.some((v) => before?.[v].status !== next[v].status);
          const updated = replace(next, !settled);
          if (!updated) return;
          if (finished) setStatus(`The ${finished} answered.`);
          if (dropped(next)) {
            droppedUnwritten.current = next.id;
            saveLater(DROPPED_WRITE_DELAY_MS);
          }
          else if (settled || Date.now() - lastSave.current >= SAVE_EVERY_MS) saveNow();
          else if (pending.current === undefined) saveLater(lastSave.current + SAVE_EVERY_MS - Date.now());
        },
      });
      if (inFlight.current === controller) inFlight.current = null;
      if (replace(final)) {
        if (dropped(final)) {
          droppedUnwritten.current = final.id;
          saveLater(DROPPED_WRITE_DELAY_MS);
        }
        else saveNow();
      }
      if (final.guide.status === 'failed' && final.mentor.status === 'failed') setStatus(final.guide.error?.message ?? '');
      if (final.guide.status === 'done' && assignment) {
        const jump = stepJump(final.guide.text, assignment.steps.length);
        if (jump !== null) onJump(jump);
      }
      if (final.guide.status === 'done' && image && hasNumberedLine(final.guide.text) && !controller.signal.aborted) {
        return mark(final, image, ctx.model, controller);
      }
      return final;
    },
    [assignment, id, mark, onJump, put, putSoon, putFiles, save, saveNow, saveLater],
  );

  const attach = useCallback((file: AttachedFile) => {
    putFiles([...filesRef.current.filter((f) => f.id !== file.id), file].slice(-3));
  }, [putFiles]);
  const detach = useCallback((fileId: string) => putFiles(filesRef.current.filter((f) => f.id !== fileId)), [putFiles]);

  /** A new conversation: the current one goes to the archive when the student asked anything. */
  const startNew = useCallback(
    (place: { step: string; done: readonly string[] }) => {
      if (!id || inFlight.current) return;
      const next = withArchived(archive, archivedOf(turnsRef.current, filesRef.current, place));
      if (!saveArchive(id, next)) setSaveProblem(SAVE_FAILED);
      setArchive(next);
      put([]);
      saveNow();
      putFiles([]);
    },
    [archive, id, put, putFiles, saveNow],
  );

  /** Opens an archived conversation in place of the current one, which is archived in its turn. */
  const openArchived = useCallback(
    (archivedId: string, place: { step: string; done: readonly string[] }) => {
      if (!id || inFlight.current) return;
      const { opened, list } = swapIn(archive, archivedId, archivedOf(turnsRef.current, filesRef.current, place));
      if (!opened) return;
      if (!saveArchive(id, list)) setSaveProblem(SAVE_FAILED);
      setArchive(list);
      put(opened.turns);
      saveNow();
    },
    [archive, id, put, saveNow],
  );

  const stop = useCallback(() => {
    inFlight.current?.abort();
  }, []);

  const marking = turns.some((t) => t.role === 'reply' && t.marked?.status === 'marking');
  return { turns, streaming, marking, status, saveProblem, ask, stop, files, attach, detach, archive, startNew, openArchived };
}
