// The design assistant's conversation: asks the engine which model can answer, sends each message
// twice (a fast pass whose moves land at once, a full pass with the reason), reads commands on
// selected strokes locally, and ends every turn in plain words with the dials still usable.
import { applyMoves, type ParamChange, type ParamMove } from '../letters/moves';
import type { GlyphParams } from '../types';
import { normaliseVia, STATUS_UNKNOWN_REASON, type LastSource, type Problem, type ServiceStatus } from './chip';
import { readStrokeCommand, type StrokeCommand } from './commandReader';
import { filterMovesForSource } from './filterMoves';

export interface Turn {
  id: string;
  role: 'user' | 'assistant';
  text: string;
  at: number;
  pending?: boolean;
  asked?: string;
  changes?: ParamChange[];
  via?: string;
  model?: string | null;
  modelLabel?: string | null;
  problem?: Problem | null;
  skipped?: string | null;
}

export const MAX_TURNS = 40;
export const STATUS_TIMEOUT_MS = 12_000;
export const FAST_TIMEOUT_MS = 4_000;
export const FULL_TIMEOUT_MS = 20_000;

/** Strokes the student selected, and how the editor applies a command to them. */
export interface StrokeSelection {
  letter: string;
  /** Names of engine strokes ("stem", "crossbar"); empty for the student's own strokes. */
  names: string[];
  hand: boolean;
  count: number;
  /** Applies the command and returns the reply to show. */
  apply: (command: StrokeCommand) => string;
}

export interface AssistantHost {
  fetch: typeof fetch;
  letter: () => string;
  dials: () => GlyphParams;
  setDials: (params: GlyphParams, changed: readonly string[]) => void;
  /** The bound typeface's family, or null for the studio's own sketches. */
  sourceFamily: () => string | null;
  record: (kind: string, detail?: string) => void;
  now?: () => number;
}

export interface AssistantState {
  turns: Turn[];
  status: ServiceStatus;
  last: LastSource | null;
  busy: boolean;
}

class TimeoutError extends Error {}

function turnId(now: number): string {
  return `${now.toString(36)}-${Math.random().toString(36).slice(2, 7).padEnd(5, '0')}`;
}

const changedKeys = (a: GlyphParams, b: GlyphParams) => (Object.keys(a) as (keyof GlyphParams)[]).filter((k) => a[k] !== b[k]);

export function createDesignAssistant(host: AssistantHost, initialTurns: Turn[] = []) {
  const now = host.now ?? Date.now;
  let state: AssistantState = {
    turns: initialTurns.slice(-MAX_TURNS),
    status: { tier: 'unknown', reason: '', modelLabel: null, keyState: null },
    last: null,
    busy: false,
  };
  const listeners = new Set<(s: AssistantState) => void>();
  const update = (patch: Partial<AssistantState>) => {
    state = { ...state, ...patch };
    for (const l of listeners) l(state);
  };
  const addTurns = (...turns: Turn[]) => update({ turns: [...state.turns, ...turns].slice(-MAX_TURNS) });
  const replaceTurn = (id: string, turn: Turn) => update({ turns: state.turns.map((t) => (t.id === id ? turn : t)) });

  async function call(path: string, init: RequestInit, timeout: number): Promise<unknown> {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(new TimeoutError('timed out')), timeout);
    try {
      const response = await host.fetch(path, { ...init, signal: controller.signal });
      if (!response.ok) throw new Error(`server ${response.status}`);
      return await response.json();
    } catch (error) {
      if (controller.signal.aborted) throw new TimeoutError('timed out');
      throw error;
    } finally {
      clearTimeout(timer);
    }
  }

  async function refreshStatus(): Promise<void> {
    try {
      const body = (await call('/api/glyph-design/status', {}, STATUS_TIMEOUT_MS)) as Record<string, unknown>;
      const tier = body.tier === 'on-device' || body.tier === 'cloud' ? body.tier : 'rules';
      const key = body.key as { state?: unknown } | undefined;
      update({
        status: {
          tier,
          reason: typeof body.reason === 'string' ? body.reason : '',
          modelLabel: typeof body.modelLabel === 'string' ? body.modelLabel : null,
          keyState: typeof key?.state === 'string' ? key.state : null,
        },
      });
    } catch {
      update({ status: { tier: 'rules', reason: STATUS_UNKNOWN_REASON, modelLabel: null, keyState: null } });
    }
  }

  function say(text: string): void {
    addTurns({ id: turnId(now()), role: 'assistant', text, at: now(), via: 'coach' });
  }

  async function send(rawText: string, selection?: StrokeSelection | null): Promise<void> {
    const text = rawText.trim();
    if (!text || state.busy) return;
    let intent = text;
    if (selection && selection.count > 0) {
      const command = readStrokeCommand(text);
      if (command) {
        const reply = selection.apply(command);
        addTurns({ id: turnId(now()), role: 'user', text, at: now() }, { id: turnId(now()), role: 'assistant', text: reply, at: now(), via: 'rules' });
        return;
      }
      const names = selection.hand ? ['strokes you drew'] : selection.names;
      intent = `About the ${names.join(' and ')} of the ${selection.letter}: ${text}`;
    }

    const letter = host.letter();
    const sentDials = host.dials();
    const history = state.turns.filter((t) => !t.pending).slice(-6).map((t) => ({ role: t.role, text: t.text }));
    const pendingId = turnId(now());
    update({ busy: true });
    addTurns({ id: turnId(now()), role: 'user', text, at: now() }, { id: pendingId, role: 'assistant', text: '', at: now(), pending: true, asked: intent });
    host.record('glyph-design-turn', letter);
    const family = host.sourceFamily();
    const post = (fast: boolean, timeout: number) =>
      call(
        '/api/glyph-design',
        {
          method: 'POST',
          headers: { 'content-type': 'application/json' },
          body: JSON.stringify({ intent, letter, params: sentDials, history, ...(fast ? { fast: true } : {}) }),
        },
        timeout,
      );

    // What the assistant last set; a dial that differs from it now was dragged by the student.
    let ownDials = sentDials;
    let fastChanges: ParamChange[] = [];
    try {
      const fast = (await post(true, FAST_TIMEOUT_MS)) as { moves?: unknown };
      const { moves } = filterMovesForSource(Array.isArray(fast?.moves) ? (fast.moves as ParamMove[]) : [], family);
      const result = applyMoves(host.dials(), moves);
      if (result.changes.length) {
        fastChanges = result.changes;
        ownDials = result.params;
        host.setDials(result.params, result.changes.map((c) => c.axis));
      }
    } catch {
      // The fast pass is a head start only; the full pass reports problems.
    }

    let finished: Turn;
    try {
      const answer = (await post(false, FULL_TIMEOUT_MS)) as Record<string, unknown>;
      const skipped = answer.skipped === 'named_style' || answer.skipped === 'not_a_request' ? answer.skipped : null;
      const modelProblem = answer.modelProblem as { code?: unknown; message?: unknown } | null | undefined;
      const problem = modelProblem && typeof modelProblem.message === 'string' ? { code: String(modelProblem.code ?? ''), message: modelProblem.message } : null;
      const offered = Array.isArray(answer.moves) ? (answer.moves as ParamMove[]) : [];
      const { moves, note } = filterMovesForSource(offered, family);
      // The full pass starts again from the dials as sent, with whatever the student dragged since
      // laid over them, so that the fast pass's moves are not counted twice.
      const current = host.dials();
      const dragged = changedKeys(current, ownDials);
      const base = { ...sentDials, ...Object.fromEntries(dragged.map((k) => [k, current[k]])) } as GlyphParams;
      const result = applyMoves(base, moves);
      let changes = fastChanges;
      if (result.changes.length) {
        changes = result.changes;
        host.setDials(result.params, changedKeys(result.params, current));
      }
      const everyMoveFiltered = offered.length > 0 && moves.length === 0;
      const reason = typeof answer.reason === 'string' && !everyMoveFiltered ? answer.reason.trim() : '';
      const text = `${reason || (changes.length ? 'Moved the dials as asked.' : 'Nothing to move.')}${note}`;
      const via = normaliseVia(answer.via);
      const modelLabel = typeof answer.modelLabel === 'string' ? answer.modelLabel : null;
      finished = {
        id: pendingId,
        role: 'assistant',
        text,
        at: now(),
        asked: intent,
        changes,
        via,
        model: typeof answer.model === 'string' ? answer.model : null,
        modelLabel,
        problem,
        skipped,
      };
      update({ last: { via, modelLabel, problem, skipped } });
      if (problem && problem.code !== 'no_moves') void refreshStatus();
    } catch (error) {
      const message = error instanceof Error ? error.message : String(error);
      const server = /^server (\d{3})$/.exec(message);
      const problem: Problem =
        error instanceof TimeoutError || (error instanceof Error && error.name === 'AbortError')
          ? { code: 'network', message: "Typestead's assistant took too long to answer." }
          : server
            ? { code: 'provider_unavailable', message: `Typestead's assistant ran into a problem (error ${server[1]}).` }
            : { code: 'network', message: "Typestead's assistant is not answering. Quit Typestead and open it again." };
      finished = {
        id: pendingId,
        role: 'assistant',
        text: fastChanges.length
          ? 'The craft rules moved what they could read from your words. The dials always work.'
          : 'Drag the dials directly. They always work, and the reasons still show under the letter.',
        at: now(),
        asked: intent,
        changes: fastChanges,
        via: 'rules',
        problem,
      };
      update({ last: { via: 'rules', modelLabel: null, problem, skipped: null } });
    }
    replaceTurn(pendingId, finished);
    update({ busy: false });
  }

  return {
    get state() {
      return state;
    },
    subscribe(listener: (s: AssistantState) => void) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    refreshStatus,
    send,
    say,
    clearConversation: () => update({ turns: [] }),
  };
}

export type DesignAssistant = ReturnType<typeof createDesignAssistant>;
