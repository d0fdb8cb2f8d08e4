// Asking the engine for typeface suggestions: the answer streams back as "token" events, then one
// "complete" with the picks or one "error". Every way it can end becomes a result, never a throw,
// except an abort, which is passed on to the caller.
import { ENGINE_DOWN_MESSAGE, ENGINE_REFUSED_MESSAGE } from '../bridge/engineHealth';
import { readEventStream } from './eventStream';
import { INTERRUPTED_MESSAGE, STATUS_CODES, isFailureCode, type FailureCode } from './failures';

export type Intent = 'read' | 'stop';

export interface Pick {
  family: string;
  style?: string;
  reason?: string;
  role?: 'heading' | 'body' | 'solo';
  tracking?: number;
  leading?: number;
  axis_hints?: Record<string, number>;
}

export interface SuggestRequest {
  brief: string;
  imageDataUrl: string | null;
  library: { id: string; family: string; style: string }[];
  model: string;
  intent?: Intent;
}

export interface SuggestComplete {
  kind: 'complete';
  picks: Pick[];
  text?: string;
  usage: unknown;
  model: string | null;
  servedModel: string | null;
  finish: string | null;
  warning: string | null;
  local: boolean;
}

export interface SuggestError {
  kind: 'error';
  code: FailureCode;
  message: string;
  status: number | null;
  /** Seconds to wait before asking again, when the provider said. */
  retryAfter?: number;
}

export type SuggestResult = SuggestComplete | SuggestError;

export const BROKEN_FRAME_MESSAGE = 'The answer arrived broken. Try again.';
export const NO_WORDS_MESSAGE = 'The model service sent an error with no words.';

function codeOf(code: unknown, status: number | null): FailureCode {
  if (isFailureCode(code)) return code;
  if (status != null && STATUS_CODES[status]) return STATUS_CODES[status];
  return 'unknown';
}

function picksOf(raw: unknown): Pick[] {
  const outer = (raw as { suggestions?: unknown } | null)?.suggestions;
  const list = Array.isArray(outer) ? outer : (outer as { suggestions?: unknown } | null)?.suggestions;
  if (!Array.isArray(list)) return [];
  return list.filter((p): p is Pick => !!p && typeof p === 'object' && typeof (p as Pick).family === 'string' && (p as Pick).family.trim() !== '');
}

export function completeFrom(data: Record<string, unknown>): SuggestComplete {
  const finish = typeof data.finish === 'string' ? data.finish : null;
  const warning = typeof data.warning === 'string' && data.warning ? data.warning : finish === 'length' ? 'truncated' : null;
  return {
    kind: 'complete',
    picks: picksOf(data),
    ...(typeof data.text === 'string' ? { text: data.text } : {}),
    usage: data.usage ?? null,
    model: typeof data.model === 'string' ? data.model : null,
    servedModel: typeof data.servedModel === 'string' ? data.servedModel : null,
    finish,
    warning,
    local: data.local === true,
  };
}

export function errorFrom(data: Record<string, unknown>): SuggestError {
  const status = typeof data.status === 'number' ? data.status : null;
  const message = typeof data.message === 'string' && data.message.trim() ? data.message : NO_WORDS_MESSAGE;
  const retryAfter = typeof data.retryAfterSeconds === 'number' && data.retryAfterSeconds > 0 ? data.retryAfterSeconds : undefined;
  return { kind: 'error', code: codeOf(data.code, status), message, status, ...(retryAfter ? { retryAfter } : {}) };
}

async function failedAnswer(res: Response): Promise<SuggestError> {
  let body: Record<string, unknown> = {};
  try {
    const parsed = await res.json();
    if (parsed && typeof parsed === 'object') body = parsed as Record<string, unknown>;
  } catch {
    /* no JSON: the status speaks */
  }
  if (body.error === 'token_required' || body.error === 'forbidden_origin') {
    return { kind: 'error', code: 'unknown', message: ENGINE_REFUSED_MESSAGE, status: res.status };
  }
  if (res.status === 413) {
    return { kind: 'error', code: 'unknown', message: 'The brief is too large to send. Attach a smaller picture or fewer pages, or cut the text down, then try again.', status: 413 };
  }
  const message =
    typeof body.message === 'string' && body.message
      ? body.message
      : typeof body.error === 'string' && body.error && !isFailureCode(body.error)
        ? body.error
        : `Typestead ran into a problem (error ${res.status}). Try again.`;
  const code = isFailureCode(body.error) ? body.error : isFailureCode(body.code) ? body.code : codeOf(null, res.status);
  const retryHeader = Number(res.headers.get('retry-after'));
  const retryAfter =
    typeof body.retryAfterSeconds === 'number' && body.retryAfterSeconds > 0 ? body.retryAfterSeconds : Number.isFinite(retryHeader) && retryHeader > 0 ? retryHeader : undefined;
  return { kind: 'error', code, message, status: res.status, ...(retryAfter ? { retryAfter } : {}) };
}

export interface SuggestHandlers {
  signal?: AbortSignal;
  onToken(text: string): void;
  fetchFn?: typeof fetch;
}

export async function streamSuggestion(request: SuggestRequest, handlers: SuggestHandlers): Promise<SuggestResult> {
  const fetchFn = handlers.fetchFn ?? fetch;
  let res: Response;
  try {
    res = await fetchFn('/api/suggest', {
      method: 'POST',
      headers: { 'content-type': 'application/json', accept: 'text/event-stream' },
      body: JSON.stringify({ ...request, intent: request.intent ?? 'read' }),
      signal: handlers.signal,
    });
  } catch (err) {
    if (handlers.signal?.aborted) throw err;
    return { kind: 'error', code: 'network', message: ENGINE_DOWN_MESSAGE, status: null };
  }
  if (!res.ok) return failedAnswer(res);
  if (!res.body) return { kind: 'error', code: 'interrupted', message: INTERRUPTED_MESSAGE, status: null };

  let result: SuggestResult | null = null;
  try {
    await readEventStream(res.body, ({ event, data }) => {
      if (event === 'token') {
        handlers.onToken(data);
        return false;
      }
      if (event !== 'complete' && event !== 'error') return false;
      let parsed: unknown;
      try {
        parsed = JSON.parse(data);
      } catch {
        parsed = null;
      }
      if (!parsed || typeof parsed !== 'object') {
        console.warn('[vision] could not read a frame of the answer:', event);
        result = { kind: 'error', code: 'interrupted', message: BROKEN_FRAME_MESSAGE, status: null };
        return true;
      }
      result = event === 'complete' ? completeFrom(parsed as Record<string, unknown>) : errorFrom(parsed as Record<string, unknown>);
      return true;
    });
  } catch (err) {
    if (handlers.signal?.aborted) throw err;
    // The connection broke while reading: what arrived so far stays with the caller.
  }
  return result ?? { kind: 'error', code: 'interrupted', message: INTERRUPTED_MESSAGE, status: null };
}
