// A stand-in model provider on loopback, for engine tests, browser and real-window tests and
// benchmarks. It speaks OpenRouter's API (the default) or a plain OpenAI-compatible local server
// (llama.cpp, Ollama, LM Studio), and every answer can be scripted per request.
//
// In a test:
//   import { startFakeProvider } from './fakes/fakeProvider.mjs';
//   const fake = await startFakeProvider({ mode: 'openrouter' | 'openai', port: 0 });
//   fake.script({ text: 'Hello', firstTokenDelayMs: 500 });   // the next chat request
//   fake.state.behaviour = (body, entry) => plan;             // every request with no scripted plan
//   fake.requests, fake.url, fake.reset(), fake.close()
//
// As a process (prints its URL on the first line of standard output, stops on SIGTERM/SIGINT):
//   node engine/test/fakes/fakeProvider.mjs --port 5190 [--mode openai] [--log none]
//   (--port 0: any free port; --log none keeps no request log, for benchmarks that send pictures
//   of megabytes for minutes)
// Point the engine at it with TYPESTEAD_OPENROUTER_URL=<url> (or TYPESTEAD_LOCAL_MODEL_URL=<url>
// in openai mode).
//
// Provider endpoints (matched on the end of the path, so any prefix such as /api/v1 or /v1 works):
//   GET  …/key                (openrouter mode) the key check: answers state.keyAnswer
//   GET  …/models             the model list: state.models, or state.modelsStatus when not 200
//                             (503 says a local server is still loading)
//   POST …/chat/completions   a streamed answer (or one JSON answer when "stream" is not true),
//                             following the plan for this request
//
// Control endpoints (JSON in, JSON out; the same operations the in-process object offers):
//   POST /__fake/script   {plans:[plan, …]} or one plan: queued, one per chat request, in order
//   POST /__fake/default  plan: the answer for requests with no scripted plan
//   POST /__fake/key      {status, body}: the key check's answer
//   POST /__fake/models   {ids:[…], status?}: the model list, or an error status for it
//   GET  /__fake/requests {requests:[{method, url, headers, body, at, closed, written}]}: the request
//                         log; written holds when each token was written (epoch ms, fractional)
//   POST /__fake/reset    back to the defaults, queue and log emptied
//
// A plan (every field optional):
//   text | tokens        the answer, as one text (cut into pieces of tokenChars, default 4) or the
//                        pieces themselves
//   status, message      answer this HTTP error instead (401, 402, 404, 429, 502, 504, …) with an
//                        OpenRouter-shaped error body carrying message
//   retryAfter           seconds, sent as Retry-After with an error status
//   served               the model name the answer says it came from (default: the one asked for)
//   finish               finish_reason of the last frame ("stop", "length", …)
//   usage                the usage object of the last frame; null leaves it out
//   firstTokenDelayMs    wait before the first token; delayMs: wait between tokens
//   chunkBytes           write the stream in pieces of this many bytes, so lines and multi-byte
//                        characters are split across writes
//   malformed            raw lines written before the first token (e.g. "data: {oops")
//   cutAfter             close the connection after this many tokens, with no finish frame
//   cutMidLine           with cutAfter: first write half of the next data line, then cut
//   errorFrame           {code, message}: an in-stream error frame after the tokens, then the end
//   match                {model?, contains?}: a scripted plan applies only to a request for that
//                        model, or whose messages contain that text (for two streams at once)
import http from 'node:http';
import { pathToFileURL } from 'node:url';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const OPENROUTER_MODELS = ['google/gemini-2.5-flash', 'anthropic/claude-sonnet-4', 'meta-llama/llama-3.3-70b-instruct:free', 'deepseek/deepseek-chat-v3-0324'];
const LOCAL_MODELS = ['llama-local'];

function defaults(mode) {
  return {
    keyAnswer: { status: 200, body: { data: { label: 'test', limit: null, limit_remaining: null, is_free_tier: false, usage: 0 } } },
    models: mode === 'openai' ? [...LOCAL_MODELS] : [...OPENROUTER_MODELS],
    modelsStatus: 200,
    defaultPlan: { tokens: ['Hello', ' there.'], finish: 'stop' },
    behaviour: null,
  };
}

function tokensOf(plan) {
  if (Array.isArray(plan.tokens)) return plan.tokens.map(String);
  if (typeof plan.text === 'string') {
    const size = Math.max(1, plan.tokenChars ?? 4);
    return Array.from(plan.text).reduce((out, ch, i) => {
      if (i % size === 0) out.push(ch); else out[out.length - 1] += ch;
      return out;
    }, []);
  }
  return [];
}

function matches(plan, body) {
  const m = plan?.match;
  if (!m) return true;
  if (m.model && body?.model !== m.model) return false;
  if (m.contains && !JSON.stringify(body?.messages ?? '').includes(m.contains)) return false;
  return true;
}

async function readBody(req) {
  const chunks = [];
  for await (const c of req) chunks.push(c);
  const text = Buffer.concat(chunks).toString('utf8');
  try { return text ? JSON.parse(text) : null; } catch { return text; }
}

function sendJson(res, status, body, headers = {}) {
  const text = JSON.stringify(body);
  res.writeHead(status, { 'content-type': 'application/json', 'content-length': Buffer.byteLength(text), ...headers });
  res.end(text);
}

export async function startFakeProvider({ port = 0, host = '127.0.0.1', mode = 'openrouter', keepLog = true } = {}) {
  const state = defaults(mode);
  const queue = [];
  const requests = [];

  function planFor(body, entry) {
    const i = queue.findIndex((p) => matches(p, body));
    if (i >= 0) return queue.splice(i, 1)[0];
    return state.behaviour?.(body, entry) ?? state.defaultPlan;
  }

  // Writes text, in pieces of chunkBytes when the plan asks, waiting a moment between pieces so
  // they leave as separate packets.
  async function writeOut(res, text, plan) {
    if (res.destroyed) return false;
    if (!plan.chunkBytes) { res.write(text); return true; }
    const bytes = Buffer.from(text);
    for (let i = 0; i < bytes.length; i += plan.chunkBytes) {
      if (res.destroyed) return false;
      res.write(bytes.subarray(i, i + plan.chunkBytes));
      await sleep(1);
    }
    return true;
  }

  async function streamAnswer(res, plan, body, entry) {
    const model = plan.served ?? body?.model ?? 'unknown';
    const tokens = tokensOf(plan);
    const frame = (json) => `data: ${JSON.stringify(json)}\n\n`;
    res.writeHead(200, { 'content-type': 'text/event-stream', 'cache-control': 'no-cache' });
    if (mode === 'openrouter') res.write(': OPENROUTER PROCESSING\n\n');
    for (const line of plan.malformed ?? []) await writeOut(res, `${line}\n\n`, plan);
    if (plan.firstTokenDelayMs) await sleep(plan.firstTokenDelayMs);
    for (let i = 0; i < tokens.length; i++) {
      if (res.destroyed) return;
      if (plan.cutAfter !== undefined && i >= plan.cutAfter) break;
      if (i > 0 && plan.delayMs) await sleep(plan.delayMs);
      await writeOut(res, frame({ id: 'fake-1', object: 'chat.completion.chunk', model, choices: [{ index: 0, delta: { content: tokens[i] } }] }), plan);
      entry.written.push(performance.timeOrigin + performance.now());
    }
    if (plan.cutAfter !== undefined) {
      if (plan.cutMidLine) {
        const next = frame({ model, choices: [{ index: 0, delta: { content: tokens[plan.cutAfter] ?? 'and then' } }] });
        await writeOut(res, next.slice(0, Math.floor(next.length / 2)), plan);
      }
      // Ending the socket (not the response) sends what was written, then closes without the
      // stream's last chunk: the reader sees the answer stop in the middle.
      res.socket?.end();
      return;
    }
    if (plan.errorFrame) {
      await writeOut(res, frame({ model, error: { code: plan.errorFrame.code ?? 502, message: plan.errorFrame.message ?? 'The provider failed mid-answer.' }, choices: [{ index: 0, delta: {}, finish_reason: 'error' }] }), plan);
      res.end();
      return;
    }
    const usage = plan.usage === null ? undefined : plan.usage ?? { prompt_tokens: 10, completion_tokens: tokens.length, total_tokens: 10 + tokens.length };
    await writeOut(res, frame({ model, choices: [{ index: 0, delta: {}, finish_reason: plan.finish ?? 'stop' }], ...(usage ? { usage } : {}) }), plan);
    await writeOut(res, 'data: [DONE]\n\n', plan);
    res.end();
  }

  async function chat(req, res, entry) {
    const plan = planFor(entry.body, entry) ?? {};
    if (plan.status) {
      const headers = plan.retryAfter !== undefined ? { 'retry-after': String(plan.retryAfter) } : {};
      sendJson(res, plan.status, { error: { code: plan.status, message: plan.message ?? `upstream said ${plan.status}` } }, headers);
      return;
    }
    if (entry.body?.stream !== true) {
      const model = plan.served ?? entry.body?.model ?? 'unknown';
      const text = tokensOf(plan).join('');
      sendJson(res, 200, { id: 'fake-1', object: 'chat.completion', model, choices: [{ index: 0, message: { role: 'assistant', content: text }, finish_reason: plan.finish ?? 'stop' }], usage: plan.usage ?? { prompt_tokens: 10, completion_tokens: 1 } });
      return;
    }
    await streamAnswer(res, plan, entry.body, entry);
  }

  async function control(req, res, name, body) {
    if (name === 'requests' && req.method === 'GET') return sendJson(res, 200, { requests });
    if (req.method !== 'POST') return sendJson(res, 405, { error: 'use POST' });
    if (name === 'script') queue.push(...(Array.isArray(body?.plans) ? body.plans : [body ?? {}]));
    else if (name === 'default') state.defaultPlan = body ?? {};
    else if (name === 'key') state.keyAnswer = { status: body?.status ?? 200, body: body?.body ?? {} };
    else if (name === 'models') { state.models = Array.isArray(body?.ids) ? body.ids : state.models; state.modelsStatus = body?.status ?? 200; }
    else if (name === 'reset') reset();
    else return sendJson(res, 404, { error: `no control ${name}` });
    return sendJson(res, 200, { ok: true, queued: queue.length });
  }

  function reset() {
    Object.assign(state, defaults(mode));
    queue.length = 0;
    requests.length = 0;
  }

  const server = http.createServer(async (req, res) => {
    const body = await readBody(req).catch(() => null);
    const pathname = new URL(req.url, 'http://fake').pathname;
    try {
      if (pathname.startsWith('/__fake/')) { await control(req, res, pathname.slice(8), body); return; }
      const entry = { method: req.method, url: req.url, headers: req.headers, body, at: Date.now(), closed: null, written: [] };
      if (keepLog) requests.push(entry);
      res.on('close', () => { entry.closed = Date.now(); });
      if (mode === 'openrouter' && pathname.endsWith('/key') && req.method === 'GET') {
        sendJson(res, state.keyAnswer.status, state.keyAnswer.body);
      } else if (pathname.endsWith('/models') && req.method === 'GET') {
        if (state.modelsStatus !== 200) sendJson(res, state.modelsStatus, { error: { code: state.modelsStatus, message: 'Loading model' } });
        else sendJson(res, 200, { object: 'list', data: state.models.map((id) => ({ id, object: 'model', owned_by: mode === 'openai' ? 'local' : id.split('/')[0] })) });
      } else if (pathname.endsWith('/chat/completions') && req.method === 'POST') {
        await chat(req, res, entry);
      } else {
        sendJson(res, 404, { error: { code: 404, message: `no route ${req.method} ${pathname}` } });
      }
    } catch {
      if (!res.headersSent) res.writeHead(500);
      res.end();
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const url = `http://${host}:${server.address().port}`;
  return {
    url,
    mode,
    state,
    requests,
    // Queues plans for the next chat requests, one each, in order.
    script(...plans) { queue.push(...plans.flat()); },
    reset,
    chatRequests: () => requests.filter((r) => r.url.endsWith('/chat/completions')),
    close: () => new Promise((r) => { server.closeAllConnections(); server.close(() => r()); }),
  };
}

function argument(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i >= 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}

// Only an explicit --port starts the server: the test runner loads every file under test/ too.
if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href && process.argv.includes('--port')) {
  const fake = await startFakeProvider({ port: Number(argument('port', '0')), mode: argument('mode', 'openrouter') === 'openai' ? 'openai' : 'openrouter', keepLog: argument('log', 'all') !== 'none' });
  console.log(fake.url);
  const stop = () => fake.close().then(() => process.exit(0));
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}
