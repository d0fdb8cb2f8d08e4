// The route table and the order every request goes through: host, origin, preflight, token,
// route, body, handler. A handler that throws answers with its error; nothing it does can reach
// another request.
import { EngineError } from '../errors.mjs';
import { sendJson, sendJsonText, sendError } from './respond.mjs';
import { hostAllowed, originAllowed, tokenMatches, corsHeaders, preflightHeaders } from './security.mjs';
import { checkBodyHeaders, readBody, readJsonBody } from './body.mjs';
import { log } from '../log.mjs';

export const KB = 1024;
export const MB = 1024 * 1024;

export class Reply {
  constructor(status, body, headers = {}) { this.status = status; this.body = body; this.headers = headers; }
}
export const reply = (status, body, headers) => new Reply(status, body, headers);

// A 200 answer whose JSON was written elsewhere (on a work thread), sent as it is.
export class EncodedJson {
  constructor(bytes) { this.bytes = bytes; }
}

function compile(path) {
  const names = [];
  const pattern = path.replace(/:([a-zA-Z]+)/g, (_, name) => { names.push(name); return '([^/]+)'; });
  return { regex: new RegExp(`^${pattern}$`), names };
}

// Refused requests are summed up in one log line at most once a minute: a local process knocking
// without the token must not be able to fill the disk through the log.
export function createRefusalCounter({ everyMs = 60000, write = (line) => log.warn(line) } = {}) {
  let counts = {};
  let timer = null;
  const flush = () => {
    timer = null;
    const parts = Object.entries(counts).map(([code, n]) => `${n} ${code}`);
    counts = {};
    if (parts.length) write(`refused requests in the last minute: ${parts.join(', ')}`);
  };
  return {
    count(code) {
      counts[code] = (counts[code] ?? 0) + 1;
      if (!timer) { timer = setTimeout(flush, everyMs); timer.unref(); }
    },
    flush,
  };
}

// A route with `work` names a task of the work threads (engine/work/tasks.mjs): its body is read
// into a thread, the task runs there, and the handler receives the task's result as its body and
// the job as ctx.work for later calls into the thread.
export function createRouter({ token, port, routes, work = null, refusals = createRefusalCounter() }) {
  const table = routes.map((r) => ({ ...r, ...compile(r.path) }));
  const getPort = typeof port === 'function' ? port : () => port;

  function match(pathname) {
    const hits = [];
    for (const route of table) {
      const m = route.regex.exec(pathname);
      if (!m) continue;
      const params = {};
      route.names.forEach((name, i) => {
        try { params[name] = decodeURIComponent(m[i + 1]); } catch { params[name] = m[i + 1]; }
      });
      hits.push({ route, params });
    }
    return hits;
  }

  return async function handle(req, res) {
    const started = Date.now();
    const origin = req.headers.origin;
    // Allow-origin headers go only on answers to callers that passed the host and origin checks.
    let cors = {};
    let pathname = '/';
    let signal = null;
    let caller = null; // aborts when the caller leaves, from the moment its route is known
    let refused = false;
    let job = null;
    res.once('close', () => {
      if (!refused) log.info(`${req.method} ${pathname} ${res.statusCode} ${Date.now() - started}ms`);
    });
    try {
      const url = new URL(req.url, 'http://127.0.0.1');
      pathname = url.pathname;
      if (!hostAllowed(req.headers.host, getPort())) {
        throw new EngineError('forbidden_origin', 'This engine only answers requests addressed to 127.0.0.1 or localhost on its own port.');
      }
      if (!originAllowed(origin)) throw new EngineError('forbidden_origin');
      cors = corsHeaders(origin);
      if (req.method === 'OPTIONS') {
        res.writeHead(204, preflightHeaders(origin));
        return res.end();
      }
      const hits = match(pathname);
      const hit = hits.find((h) => h.route.method === req.method);
      const isPublic = hit?.route.public === true;
      if (!isPublic && !tokenMatches(token, req.headers['x-typestead-token'])) throw new EngineError('token_required');
      if (!hit) {
        if (hits.length) throw new EngineError('method_not_allowed', `${pathname} answers ${hits.map((h) => h.route.method).join(' and ')} only.`);
        throw new EngineError('not_found', `This copy of Typestead has no endpoint ${pathname}.`);
      }
      const { route, params } = hit;
      // A caller that leaves while its body is read or worked through is gone before the handler
      // would start: its work is given up where it waits, and the handler never runs (no model
      // is asked on behalf of nobody).
      const controller = new AbortController();
      res.once('close', () => { if (!res.writableFinished) controller.abort(new Error('client went away')); });
      caller = controller.signal;
      let body = {};
      if (req.method === 'POST') {
        const limit = route.limit ?? 64 * KB;
        const kind = checkBodyHeaders(req, limit);
        if (route.work) {
          job = work.job(route.work, controller.signal);
          if (kind === 'json') await readBody(req, limit, (chunk) => job.push(chunk));
          body = await job.run();
        } else if (kind === 'json') {
          body = await readJsonBody(req, limit);
        }
      }
      signal = controller.signal;
      if (signal.aborted) return;
      const ctx = { req, res, url, query: url.searchParams, params, body, cors, signal, work: job };
      const result = await route.handler(ctx);
      if (route.stream || res.headersSent) return;
      if (result instanceof EncodedJson) sendJsonText(res, 200, result.bytes, cors);
      else if (result instanceof Reply) sendJson(res, result.status, result.body, { ...cors, ...result.headers });
      else sendJson(res, 200, result ?? {}, cors);
    } catch (err) {
      if (signal?.aborted) return; // the caller left; nobody is there to answer
      if (!(err instanceof EngineError) && err?.code === 'ECONNRESET') {
        // A client that goes away mid-upload is an everyday event, not a fault.
        log.info(`${req.method} ${pathname}: the client left before its request was read`);
        return;
      }
      if (caller?.aborted) return; // left while its body was worked through: its work was given up
      if (!(err instanceof EngineError)) log.error(`${req.method} ${pathname} failed:`, err?.stack ?? String(err));
      if (res.headersSent) { res.destroy(); return; }
      if (err?.code === 'token_required' || err?.code === 'forbidden_origin') {
        // Refusals are counted, not logged one by one, and the connection closes without reading
        // the rest of the body: a refused caller gets nothing more out of the engine.
        refused = true;
        refusals.count(err.code);
        res.setHeader('connection', 'close');
      }
      if (err?.code === 'payload_too_large') res.setHeader('connection', 'close');
      for (const [k, v] of Object.entries(cors)) res.setHeader(k, v);
      sendError(res, err);
    } finally {
      job?.drop();
    }
  };
}
