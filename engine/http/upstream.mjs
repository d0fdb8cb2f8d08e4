// Reading what an upstream service sends, with the size cap applied while reading: a body past the
// cap is never held whole, the transfer stops there and the caller gets a clear error.
import { EngineError } from '../errors.mjs';

export async function readCapped(response, maxBytes, message) {
  const chunks = [];
  await readCappedPieces(response, maxBytes, message, (chunk) => chunks.push(chunk));
  return Buffer.concat(chunks);
}

// The same, each piece handed to take() as it arrives (to a work thread, say) instead of joined.
export async function readCappedPieces(response, maxBytes, message, take) {
  const tooLarge = () => new EngineError('upstream_too_large', message);
  const declared = Number(response.headers.get('content-length'));
  if (Number.isFinite(declared) && declared > maxBytes) {
    await response.body?.cancel().catch(() => {});
    throw tooLarge();
  }
  let size = 0;
  if (!response.body) return;
  for await (const chunk of response.body) {
    size += chunk.length;
    // Leaving the loop cancels the body, which closes the upstream connection.
    if (size > maxBytes) throw tooLarge();
    take(chunk);
  }
}

export async function readCappedText(response, maxBytes, message) {
  return (await readCapped(response, maxBytes, message)).toString('utf8');
}

// Retry-After is either seconds or an HTTP date; either way the caller gets whole seconds from now.
export function retryAfterSeconds(value, now = Date.now()) {
  if (typeof value !== 'string' || !value.trim()) return null;
  const seconds = /^\d+$/.test(value.trim()) ? Number(value.trim()) : Math.ceil((Date.parse(value) - now) / 1000);
  if (!Number.isFinite(seconds)) return null;
  return Math.min(24 * 3600, Math.max(0, seconds));
}
