// One question to the guide and the mentor: the request, and the events of its answer folded into
// the reply turn as they arrive.
import { readEventStream, type StreamEvent } from '../ai/eventStream';
import { codeOf, messageOf } from './engineCall';
import { INTERRUPTED, STOPPED, VOICES, type ReplyTurn, type Voice, type VoiceName } from './turns';
import { isObject, text } from './store';

export const BROKEN = { code: 'interrupted', message: 'The answer arrived broken. Try again.' };
export const NO_WORDS = 'The model service sent an error with no words.';
const SILENCE_MS = 45_000;

const STATUS_CODES: Record<number, string> = { 400: 'bad_request', 401: 'key_rejected', 402: 'no_credits', 403: 'key_rejected', 404: 'not_found', 408: 'timeout', 429: 'rate_limited', 502: 'upstream', 503: 'upstream', 504: 'timeout' };
const codeFromStatus = (status: unknown) => (typeof status === 'number' ? STATUS_CODES[status] ?? (status >= 500 ? 'upstream' : 'failed') : 'failed');

const isVoice = (v: unknown): v is VoiceName => v === 'guide' || v === 'mentor';

function failStreaming(reply: ReplyTurn, error: { code: string; message: string }): ReplyTurn {
  const next = { ...reply };
  for (const v of VOICES) if (next[v].status === 'streaming') next[v] = { ...next[v], status: 'failed', error: { ...error } };
  return next;
}

export interface Applied {
  reply: ReplyTurn;
  /** Reading ends here: the answer is complete, or failed as a whole. */
  stop: boolean;
  /** A voice that just finished, for the announcement. */
  finished?: VoiceName;
}

/** Folds one event into the reply. Events this page does not know (such as "ping") change nothing. */
export function applyEvent(reply: ReplyTurn, event: StreamEvent): Applied {
  const known = ['token', 'voice_done', 'error', 'complete'];
  if (!known.includes(event.event)) return { reply, stop: false };
  let data: Record<string, unknown>;
  try {
    const parsed: unknown = event.data.trim() === '' ? {} : JSON.parse(event.data);
    if (!isObject(parsed)) throw new Error('not an object');
    data = parsed;
  } catch {
    console.warn('[mentor] could not read a frame of the answer:', event.data.slice(0, 200));
    return { reply: failStreaming(reply, BROKEN), stop: true };
  }
  const voice = isVoice(data.voice) ? data.voice : null;
  switch (event.event) {
    case 'token': {
      if (!voice || reply[voice].status !== 'streaming' || typeof data.text !== 'string') return { reply, stop: false };
      return { reply: { ...reply, [voice]: { ...reply[voice], text: reply[voice].text + data.text } }, stop: false };
    }
    case 'voice_done': {
      if (!voice || reply[voice].status !== 'streaming') return { reply, stop: false };
      const done: Voice = { ...reply[voice], status: 'done' };
      for (const k of ['model', 'servedModel', 'finish'] as const) if (typeof data[k] === 'string') done[k] = data[k] as string;
      if (Array.isArray(data.menuChecks)) {
        done.menuChecks = data.menuChecks.filter(isObject).map((m) => ({ cited: text(m.cited), found: m.found === true, suggestion: text(m.suggestion), lookup: text(m.lookup) }));
      }
      if (data.replaced === 'authoring') done.replaced = 'authoring';
      if (data.keys === 'windows') done.keys = 'windows';
      return { reply: { ...reply, [voice]: done }, stop: false, finished: voice };
    }
    case 'error': {
      const error = { code: text(data.code) || codeFromStatus(data.status), message: text(data.message) || NO_WORDS };
      if (voice) {
        if (reply[voice].status !== 'streaming') return { reply, stop: false };
        return { reply: { ...reply, [voice]: { ...reply[voice], status: 'failed', error } }, stop: false };
      }
      return { reply: failStreaming(reply, error), stop: true };
    }
    default:
      return { reply: { ...failStreaming(reply, INTERRUPTED), complete: true }, stop: true };
  }
}

/** The failure of a request that never streamed. */
export function requestFailure(status: number, body: unknown): { code: string; message: string } {
  if (status === 404 && (codeOf(body) === 'not_found' || codeOf(body) === '' || codeOf(body) === 'no_mentor_route')) {
    return { code: 'no_mentor_route', message: 'This copy of Typestead has no mentor yet. Update Typestead, then open it again.' };
  }
  return { code: codeOf(body) || codeFromStatus(status), message: messageOf(body) || `Typestead ran into a problem (error ${status}). Try again.` };
}

export interface AskOptions {
  body: unknown;
  signal: AbortSignal;
  onChange(reply: ReplyTurn, finished?: VoiceName): void;
}

/** Sends the question and streams the answer into `reply`; resolves with the final reply, never throws. */
export async function streamAnswer(start: ReplyTurn, { body, signal, onChange }: AskOptions): Promise<ReplyTurn> {
  let reply = start;
  const update = (next: ReplyTurn, finished?: VoiceName) => {
    reply = next;
    onChange(reply, finished);
  };
  const stopped = () => update(failStreaming(reply, STOPPED));
  let res: Response;
  try {
    res = await fetch('/api/student/mentor', { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body), signal });
  } catch {
    if (signal.aborted) stopped();
    else update(failStreaming(reply, { code: 'network', message: 'Typestead is not answering. Quit Typestead and open it again.' }));
    return reply;
  }
  if (!res.ok || !res.body) {
    let parsed: unknown = null;
    try {
      parsed = await res.json();
    } catch {
      // An error answer without JSON still has its status.
    }
    update(failStreaming(reply, requestFailure(res.status, parsed)));
    return reply;
  }
  // Silence longer than the engine's keep-alive means the connection is gone.
  const silence = new AbortController();
  let timer = setTimeout(() => silence.abort(), SILENCE_MS);
  const onSilence = () => void res.body?.cancel().catch(() => {});
  silence.signal.addEventListener('abort', onSilence);
  let ended = false;
  try {
    await readEventStream(res.body, (event) => {
      clearTimeout(timer);
      timer = setTimeout(() => silence.abort(), SILENCE_MS);
      const applied = applyEvent(reply, event);
      if (applied.reply !== reply) update(applied.reply, applied.finished);
      ended = applied.stop;
      return applied.stop;
    });
  } catch {
    // A read error: handled below like an end without "complete".
  } finally {
    clearTimeout(timer);
  }
  if (signal.aborted) stopped();
  else if (!ended) update(failStreaming(reply, INTERRUPTED));
  return reply;
}
