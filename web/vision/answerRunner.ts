// Runs one model's answer into its own message (and pane) by id: tokens are gathered and handed to
// the answer's own row once per frame, the end of the stream sets the final fields, and failures
// become fields too.
import { streamSuggestion, type SuggestRequest, type SuggestResult } from '../ai/suggest';
import type { Answer } from './chatTypes';
import { patchAnswer, type PaneKey } from './panes';
import type { SessionStore } from './sessions';

export type { PaneKey } from './panes';

export const STOPPED_MESSAGE = 'You stopped this answer.';
export const SHOW_FAILED_MESSAGE = 'Typestead ran into a problem while showing this answer. Try again.';

export interface RunTarget {
  store: SessionStore;
  sessionId: string;
  messageId: string;
  pane: PaneKey;
}

export interface RunOptions {
  request: SuggestRequest;
  signal: AbortSignal;
  /** Whether the model reads pictures; a text-only model given one is marked. */
  seesImages: boolean;
  /** Schedules a paint; the browser's next frame by default. */
  frame?: (paint: () => void) => void;
  fetchFn?: typeof fetch;
}

/** Final fields of an answer from the end of its stream. */
export function finishedAnswer(answer: Answer, result: SuggestResult, options: { imageGiven: boolean; seesImages: boolean }, now = Date.now()): Answer {
  const base: Answer = { ...answer, streaming: false, answeredAt: now };
  if (result.kind === 'error') {
    return {
      ...base,
      error: result.message,
      errorCode: result.code,
      interrupted: result.code === 'interrupted',
      ...(result.retryAfter ? { retryAt: now + result.retryAfter * 1000 } : {}),
    };
  }
  const text = (result.text ?? answer.text).trim();
  const warning = result.warning === 'truncated' || result.warning === 'no_picks' ? result.warning : !text && !result.picks.length ? 'no_picks' : null;
  return {
    ...base,
    text,
    picks: result.picks,
    modelRequested: result.model ?? answer.modelRequested,
    servedModel: result.servedModel,
    local: result.local,
    finish: result.finish,
    warning,
    imageUnseen: options.imageGiven && !options.seesImages,
  };
}

export async function runAnswer(target: RunTarget, options: RunOptions): Promise<void> {
  const { store, sessionId, messageId, pane } = target;
  const update = (change: (a: Answer) => Answer) => store.patchAgent(sessionId, messageId, (m) => patchAnswer(m, pane, change));
  const frame = options.frame ?? ((paint) => requestAnimationFrame(paint));
  let pending = '';
  let scheduled = false;
  const paint = () => {
    scheduled = false;
    if (!pending) return;
    const piece = pending;
    pending = '';
    store.streamText(sessionId, messageId, pane, piece);
  };

  update((a) => ({ ...a, text: '', streaming: true, error: undefined, errorCode: undefined, interrupted: false, warning: null, picks: [], retryAt: undefined, modelRequested: options.request.model }));
  try {
    const result = await streamSuggestion(options.request, {
      signal: options.signal,
      fetchFn: options.fetchFn,
      onToken: (text) => {
        pending += text;
        if (!scheduled) {
          scheduled = true;
          frame(paint);
        }
      },
    });
    paint();
    update((a) => finishedAnswer(a, result, { imageGiven: !!options.request.imageDataUrl, seesImages: options.seesImages }));
  } catch (error) {
    paint();
    if (options.signal.aborted) {
      update((a) => ({ ...a, streaming: false, error: STOPPED_MESSAGE, errorCode: 'stopped', answeredAt: Date.now() }));
    } else {
      console.error('[vision] showing the answer failed:', error);
      update((a) => ({ ...a, streaming: false, error: SHOW_FAILED_MESSAGE, errorCode: 'unknown', answeredAt: Date.now() }));
    }
  }
}
