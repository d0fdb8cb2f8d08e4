// Turning what a model provider sends back into one of the engine's failure codes.
import { EngineError } from '../errors.mjs';
import { scrub } from '../log.mjs';
import { readCappedText, retryAfterSeconds } from '../http/upstream.mjs';

const ERROR_BODY_MAX = 64 * 1024;

// 403 from the chat endpoint is a moderation refusal, not a key problem; it and other 4xx answers
// travel with the provider's own words so the page can show them.
const BY_STATUS = { 401: 'key_rejected', 402: 'no_credits', 404: 'not_found_model', 408: 'provider_unavailable', 429: 'rate_limited' };

export function providerError(status, upstreamMessage, { local = false, retryAfter = null } = {}) {
  let code = BY_STATUS[status] ?? (status >= 500 || !status ? 'provider_unavailable' : 'provider_refused');
  if (local) code = status === 503 ? 'local_starting' : 'local_unavailable';
  const words = cleanMessage(upstreamMessage);
  // A rate limit that says when to come back passes that on, so the page can wait until then.
  const wait = code === 'rate_limited' ? retryAfterSeconds(retryAfter) : null;
  const details = wait === null ? undefined : { retryAfterSeconds: wait };
  const err = new EngineError(code, undefined, { status: status >= 400 ? status : undefined, cause: words || undefined, details });
  // Keep the provider's own sentence when it reads as one; the page shows it as the detail.
  if (words && /[.!?]$/.test(words) && words.length > 10 && !/^\d{3}/.test(words)) err.message = words;
  return err;
}

export function networkError(err, { local = false } = {}) {
  if (err?.name === 'AbortError') return err;
  const cause = err?.cause?.code || err?.code || err?.message || 'fetch failed';
  if (local) return new EngineError('local_unavailable', 'The local model server is not answering. Start it, then try again.', { cause: String(cause) });
  return new EngineError('network', undefined, { cause: String(cause) });
}

function cleanMessage(text) {
  if (typeof text !== 'string') return '';
  return scrub(text).replace(/\s+/g, ' ').trim().slice(0, 300);
}

// The provider's own words about a failure, or '' when it said nothing readable ("{}", an empty
// body): then the engine's summary stands alone instead of being repeated or padded.
export async function readUpstreamError(response) {
  let text = '';
  try { text = await readCappedText(response, ERROR_BODY_MAX); } catch { /* body gone or too long */ }
  let json;
  try { json = JSON.parse(text); } catch { return text.trim().startsWith('<') ? '' : text.slice(0, 300).trim(); }
  const e = json?.error;
  if (typeof e === 'string') return e;
  if (typeof e?.message === 'string' && e.message.trim()) return e.metadata?.raw && typeof e.metadata.raw === 'string' ? `${e.message} ${e.metadata.raw}` : e.message;
  if (typeof json?.message === 'string') return json.message;
  return '';
}
