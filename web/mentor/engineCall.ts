// One engine request with a time-out, answered as a value: the status, the JSON body (or null),
// or why no answer came. Nothing throws to the caller.

export type EngineAnswer =
  | { kind: 'answer'; status: number; ok: boolean; body: unknown }
  | { kind: 'unreachable' }
  | { kind: 'timeout' }
  | { kind: 'aborted' };

export interface CallOptions {
  method?: 'GET' | 'POST';
  body?: unknown;
  timeoutMs?: number;
  signal?: AbortSignal;
}

export async function callEngine(path: string, { method = 'GET', body, timeoutMs, signal }: CallOptions = {}): Promise<EngineAnswer> {
  const signals = [signal, timeoutMs ? AbortSignal.timeout(timeoutMs) : undefined].filter((s): s is AbortSignal => !!s);
  const combined = signals.length ? AbortSignal.any(signals) : undefined;
  let res: Response;
  try {
    res = await fetch(path, {
      method,
      signal: combined,
      headers: body === undefined ? undefined : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
  } catch {
    if (signal?.aborted) return { kind: 'aborted' };
    if (combined?.aborted) return { kind: 'timeout' };
    return { kind: 'unreachable' };
  }
  let parsed: unknown = null;
  try {
    parsed = await res.json();
  } catch {
    if (signal?.aborted) return { kind: 'aborted' };
    if (combined?.aborted) return { kind: 'timeout' };
  }
  return { kind: 'answer', status: res.status, ok: res.ok, body: parsed };
}

/** The `message` of an engine error answer, when it has one. */
export function messageOf(body: unknown): string {
  return body && typeof body === 'object' && typeof (body as { message?: unknown }).message === 'string' ? (body as { message: string }).message.trim() : '';
}

export function codeOf(body: unknown): string {
  if (!body || typeof body !== 'object') return '';
  const b = body as { error?: unknown; code?: unknown };
  return typeof b.error === 'string' ? b.error : typeof b.code === 'string' ? b.code : '';
}

/** An engine that has no such endpoint at all, as opposed to a 404 about a missing thing. */
export function isMissingRoute(answer: EngineAnswer): boolean {
  return answer.kind === 'answer' && answer.status === 404 && (codeOf(answer.body) === 'not_found' || codeOf(answer.body) === '');
}

export const NOT_ANSWERING = 'Typestead is not answering. Quit Typestead and open it again.';
