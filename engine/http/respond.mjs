// Plain JSON answers. Every answer of the engine goes through here or through the event-stream
// writer, so the security headers are set in one place.
import { errorBody } from '../errors.mjs';

export function sendJson(res, status, body, headers = {}) {
  sendJsonText(res, status, JSON.stringify(body), headers);
}

// An answer already written as JSON (text, or its UTF-8 bytes made on a work thread).
export function sendJsonText(res, status, text, headers = {}) {
  if (res.headersSent) return;
  res.writeHead(status, {
    ...headers,
    'content-type': 'application/json; charset=utf-8',
    'content-length': typeof text === 'string' ? Buffer.byteLength(text) : text.byteLength,
    'cache-control': 'no-store',
    'x-content-type-options': 'nosniff',
  });
  res.end(text);
}

export function sendError(res, err) {
  const { status, body } = errorBody(err);
  sendJson(res, status, body);
}

export function sendBytes(res, status, bytes, contentType, headers = {}) {
  if (res.headersSent) return;
  res.writeHead(status, {
    ...headers,
    'content-type': contentType,
    'content-length': bytes.length,
    'x-content-type-options': 'nosniff',
  });
  res.end(bytes);
}
