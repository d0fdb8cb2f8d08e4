// Reading JSON bodies with a size limit. The content type is checked before a byte of the body
// is read, and an oversized body is refused as soon as it is known to be too big.
import { EngineError } from '../errors.mjs';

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

export async function readJsonBody(req, limit) {
  const chunks = [];
  let size = 0;
  for await (const chunk of req) {
    size += chunk.length;
    if (size > limit) throw new EngineError('payload_too_large', `The request is larger than ${formatBytes(limit)}, the most this endpoint accepts.`);
    chunks.push(chunk);
  }
  const text = Buffer.concat(chunks).toString('utf8');
  if (text.trim() === '') return {};
  try {
    return JSON.parse(text);
  } catch (err) {
    throw new EngineError('bad_json', `The request body is not valid JSON: ${err.message}`);
  }
}

function formatBytes(n) {
  return n >= 1024 * 1024 ? `${Math.round(n / 1024 / 1024)} MB` : `${Math.round(n / 1024)} KB`;
}
