// Plain JSON answers. Every answer of the engine goes through here or through the event-stream
// writer, so the security headers are set in one place.
import { errorBody } from '../errors.mjs';
import { nextTurn } from './turns.mjs';

// A large answer leaves in slices, one per turn of the loop and each once the socket has taken
// the one before: a single write of megabytes copies them all into the socket in one go, and a
// socket that takes everything at once drains at once, so every other request would wait for the
// whole answer.
const SLICE = 64 * 1024;

function endInSlices(res, bytes) {
  let at = 0;
  const next = () => {
    if (res.destroyed) return;
    const slice = bytes.subarray(at, at + SLICE);
    at += slice.length;
    if (at >= bytes.length) { res.end(slice); return; }
    res.write(slice);
    nextTurn().then(() => (res.writableNeedDrain ? res.once('drain', next) : next()));
  };
  next();
}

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
  if (typeof text === 'string') res.end(text);
  else endInSlices(res, text);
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
  endInSlices(res, bytes);
}
