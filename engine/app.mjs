// Builds the engine's request handler. Only server.mjs listens, so tests can drive the handler on
// a port of their own choosing.
import { timingSafeEqual } from 'node:crypto';

function tokenMatches(expected, given) {
  if (typeof given !== 'string') return false;
  const a = Buffer.from(expected);
  const b = Buffer.from(given);
  return a.length === b.length && timingSafeEqual(a, b);
}

function sendJson(res, status, body) {
  const text = JSON.stringify(body);
  res.writeHead(status, { 'content-type': 'application/json; charset=utf-8', 'content-length': Buffer.byteLength(text) });
  res.end(text);
}

export function build({ token }) {
  return function handle(req, res) {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (req.method === 'GET' && url.pathname === '/api/health') {
      return sendJson(res, 200, { ok: true });
    }
    if (!tokenMatches(token, req.headers['x-typestead-token'])) {
      return sendJson(res, 401, { error: 'token_required' });
    }
    return sendJson(res, 404, { error: 'not_found', message: `No such endpoint: ${url.pathname}` });
  };
}
