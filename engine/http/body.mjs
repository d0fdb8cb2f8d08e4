// Reading JSON bodies with a size limit. The content type is checked before a byte of the body
// is read, and an oversized body is refused as soon as it is known to be too big.
import { EngineError } from '../errors.mjs';
import { nextTurn } from './turns.mjs';

export function isJsonContentType(value) {
  if (typeof value !== 'string') return false;
  const type = value.split(';')[0].trim().toLowerCase();
  return type === 'application/json';
}

function declaresEmptyBody(req) {
  return !req.headers['transfer-encoding'] && (req.headers['content-length'] === undefined || req.headers['content-length'] === '0');
}

export function checkBodyHeaders(req, limit) {
  if (!isJsonContentType(req.headers['content-type'])) {
    // A bodiless POST (launching an app, say) carries no content type; that is not a body we
    // would misread, so it passes as an empty object.
    if (!req.headers['content-type'] && declaresEmptyBody(req)) return 'empty';
    throw new EngineError('unsupported_media_type');
  }
  const declared = Number(req.headers['content-length']);
  if (Number.isFinite(declared) && declared > limit) throw new EngineError('payload_too_large', `The request is larger than ${formatBytes(limit)}, the most this endpoint accepts.`);
  return 'json';
}

// Hands each chunk of the body to take() as it arrives, refusing the body once it passes the limit.
// A chunk waits for its turn of the loop (see turns.mjs) before the next is read, so a body of
// megabytes is read between the other requests, not ahead of them.
export async function readBody(req, limit, take) {
  let size = 0;
  for await (const chunk of req) {
    size += chunk.length;
    if (size > limit) throw new EngineError('payload_too_large', `The request is larger than ${formatBytes(limit)}, the most this endpoint accepts.`);
    take(chunk);
    await nextTurn();
  }
}

// A whole body as the handlers see it: a JSON object; an empty body is an empty object.
export function parseJsonBody(bytes) {
  const text = Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength).toString('utf8');
  let body = {};
  if (text.trim() !== '') {
    try {
      body = JSON.parse(text);
    } catch (err) {
      throw new EngineError('bad_json', `The request body is not valid JSON: ${err.message}`);
    }
  }
  if (body === null || typeof body !== 'object' || Array.isArray(body)) {
    throw new EngineError('bad_request', 'The request body must be a JSON object.');
  }
  return body;
}

export async function readJsonBody(req, limit) {
  const chunks = [];
  await readBody(req, limit, (chunk) => chunks.push(chunk));
  return parseJsonBody(Buffer.concat(chunks));
}

function formatBytes(n) {
  return n >= 1024 * 1024 ? `${Math.round(n / 1024 / 1024)} MB` : `${Math.round(n / 1024)} KB`;
}
