// The conversation of one assignment: asking, streaming both voices, stopping, and keeping it all
// in storage as it happens, so a reload or a crash mid-answer loses neither the question nor what
// had arrived.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { Assignment } from './assignments';
import { streamAnswer } from './mentorStream';
import { cutHistory, historyOf, loadTurns, saveTurns, turnId, type ReplyTurn, type StudentTurn, type Turn, type VoiceName } from './turns';
import { stepJump } from './steps';

const SAVE_EVERY_MS = 1000;

export const SAVE_FAILED = 'This conversation could not be saved on this Mac (its storage is full), so it will not be here after you close Typestead.';

// Once the page is going away (reload, close), the answer in flight is cut by the browser, not by
// the student: it must stay stored as arriving, so it reopens as unfinished rather than failed.
let leaving = false;
if (typeof window !== 'undefined') {
  for (const event of ['beforeunload', 'pagehide']) {
    window.addEventListener(event, () => {
      leaving = true;
    });
  }
  window.addEventListener('pageshow', () => {
    leaving = false;
  });
}

export interface AskContext {
  model: string;
  stepIndex: number;
  includeState: boolean;
  plan?: unknown;
}

export function useConversation(assignment: Assignment | null, onJump: (index: number) => void) {
  const id = assignment?.id ?? null;
  const [turns, setTurns] = useState<Turn[]>([]);
  const [status, setStatus] = useState('');
  const [saveProblem, setSaveProblem] = useState('');
  const turnsRef = useRef<Turn[]>([]);
  const inFlight = useRef<AbortController | null>(null);
  const lastSave = useRef(0);

  const save = useCallback((key: string, list: Turn[]) => {
    if (leaving) return;
    lastSave.current = Date.now();
    const outcome = saveTurns(key, list);
    setSaveProblem(outcome === 'failed' ? SAVE_FAILED : '');
  }, []);

  const put = useCallback((list: Turn[]) => {
    turnsRef.current = list;
    setTurns(list);
  }, []);

  useEffect(() => {
    // What arrived since the last save is written as the page goes away.
    const flush = () => {
      if (id && turnsRef.current.length) saveTurns(id, turnsRef.current);
      leaving = true;
    };
    window.addEventListener('beforeunload', flush);
    window.addEventListener('pagehide', flush);
    return () => {
      window.removeEventListener('beforeunload', flush);
      window.removeEventListener('pagehide', flush);
    };
  }, [id]);

  useEffect(() => {
    // A new assignment: what was in flight for the last one stops, and its own turns come back.
    inFlight.current?.abort();
    inFlight.current = null;
    put(id ? loadTurns(id) : []);
    setStatus('');
    return () => {
      inFlight.current?.abort();
      inFlight.current = null;
    };
  }, [id, put]);

  const streaming = turns.some((t) => t.role === 'reply' && (t.guide.status === 'streaming' || t.mentor.status === 'streaming'));

  const ask = useCallback(
    async (question: string, ctx: AskContext) => {
      if (!id || !assignment || !question.trim() || inFlight.current) return;
      const now = Date.now();
      const student: StudentTurn = { id: turnId('you', now), role: 'student', text: question.trim(), at: new Date(now).toISOString(), step: ctx.stepIndex, readState: ctx.includeState || undefined };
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
      const replace = (next: ReplyTurn) => {
        const current = turnsRef.current;
        const at = current.findIndex((t) => t.id === next.id);
        if (at < 0) return null;
        const updated = current.slice();
        updated[at] = next;
        put(updated);
        return updated;
      };
      const final = await streamAnswer(reply, {
        signal: controller.signal,
        body: { assignmentId: id, stepIndex: ctx.stepIndex, model: ctx.model, messages, includeState: ctx.includeState, ...(ctx.plan ? { plan: ctx.plan } : {}) },
        onChange(next, finished?: VoiceName) {
          if (controller.signal.aborted && next.guide.status === 'streaming') return;
          const updated = replace(next);
          if (!updated) return;
          if (finished) setStatus(`The ${finished} answered.`);
          const settled = finished || next.guide.status !== 'streaming' || next.mentor.status !== 'streaming';
          if (settled || Date.now() - lastSave.current >= SAVE_EVERY_MS) save(id, updated);
        },
      });
      if (inFlight.current === controller) inFlight.current = null;
      const updated = replace(final);
      if (updated) save(id, updated);
      if (final.guide.status === 'failed' && final.mentor.status === 'failed') setStatus(final.guide.error?.message ?? '');
      if (final.guide.status === 'done' && assignment) {
        const jump = stepJump(final.guide.text, assignment.steps.length);
        if (jump !== null) onJump(jump);
      }
    },
    [assignment, id, onJump, put, save],
  );

  const stop = useCallback(() => {
    inFlight.current?.abort();
  }, []);

  return { turns, streaming, status, saveProblem, ask, stop };
}
