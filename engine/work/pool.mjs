// Work threads for the requests that would hold up everything else: a body of megabytes is read
// into a thread as it arrives, parsed and worked through there, and only the small result comes
// back. The loop that answers every other request never parses or walks such a body itself.
//
// A job may leave state behind in its thread (the suggestion's library index, say) for calls made
// later in the same request; the router drops it when the request ends. The model requests of a
// job are sent from its thread (job.chat), with any picture it holds.
import { Worker } from 'node:worker_threads';
import { EngineError } from '../errors.mjs';
import { knownSecrets } from '../log.mjs';

const WORKER = new URL('./worker.mjs', import.meta.url);

// heapMb caps each thread's heap: a body that needs more ends that thread (its request answers
// 500) and never the engine.
export function createWorkPool({ size = 2, heapMb = 1024 } = {}) {
  const threads = [];
  let nextId = 1;
  let closed = false;

  function spawnThread() {
    const thread = { worker: new Worker(WORKER, { resourceLimits: { maxOldGenerationSizeMb: heapMb } }), waiting: new Map(), jobs: 0 };
    thread.worker.on('message', (msg) => {
      const wait = thread.waiting.get(msg.call);
      if (!wait) return;
      if (msg.tokens) { for (const token of msg.tokens) wait.onToken?.(token); return; }
      thread.waiting.delete(msg.call);
      if (thread.waiting.size === 0) thread.worker.unref();
      if (msg.ok) wait.resolve(msg.result);
      else wait.reject(revive(msg.error));
    });
    const gone = (why) => {
      thread.dead = why;
      const i = threads.indexOf(thread);
      if (i >= 0) threads.splice(i, 1);
      for (const wait of thread.waiting.values()) wait.reject(new Error(`the work thread stopped: ${why}`));
      thread.waiting.clear();
    };
    thread.worker.on('error', (err) => gone(err?.stack ?? String(err)));
    thread.worker.on('exit', (code) => gone(`exit code ${code}`));
    // An idle thread must not keep the process alive; one with work pending does (see ask).
    thread.worker.unref();
    threads.push(thread);
    return thread;
  }

  // The thread with the fewest jobs; a new one while the pool is not full and all are busy.
  function pickThread() {
    if (closed) throw new Error('the work pool is closed');
    const idle = threads.reduce((best, t) => (!best || t.jobs < best.jobs ? t : best), null);
    if (idle && (idle.jobs === 0 || threads.length >= size)) return idle;
    return spawnThread();
  }

  // Answers the thread's result; onToken takes the tokens it sends before.
  function ask(thread, message, { onToken, signal } = {}) {
    const call = nextId++;
    return new Promise((resolve, reject) => {
      if (thread.dead) { reject(new Error(`the work thread stopped: ${thread.dead}`)); return; }
      if (thread.waiting.size === 0) thread.worker.ref();
      thread.waiting.set(call, { resolve, reject, onToken });
      thread.worker.postMessage({ ...message, call });
      const abort = () => {
        if (thread.waiting.has(call) && !thread.dead) thread.worker.postMessage({ type: 'abort', call });
      };
      if (signal?.aborted) abort();
      else signal?.addEventListener('abort', abort, { once: true });
    });
  }

  return {
    // A job for one request: feed it the body's chunks as they arrive, then run the named task on
    // it. call() reaches the state the task kept; drop() ends the job.
    // signal: the request's; once it aborts, a run still waiting behind other work on the thread
    // is skipped there (it answers an abort error) instead of worked through for nobody.
    job(task, signal = null) {
      const thread = pickThread();
      const id = nextId++;
      thread.jobs += 1;
      let dropped = false;
      // Read by the thread when the run's turn comes: messages wait in order, so a message sent
      // after the run would arrive too late to stop it.
      const given = new Int32Array(new SharedArrayBuffer(4));
      signal?.addEventListener('abort', () => Atomics.store(given, 0, 1), { once: true });
      return {
        // A chunk that owns its memory (the HTTP parser copies each piece of a body out of the
        // socket's buffer) moves to the thread without a copy; one that shares it is copied, so
        // the other reads keep theirs. Copying here would cost more than it seems: memory touched
        // for the first time is slow to fill. Chunks go over as they arrive: held here until the
        // body is whole, the pieces of a body of megabytes cost this thread more page faults.
        push(chunk) {
          const owned = chunk.byteOffset === 0 && chunk.byteLength === chunk.buffer.byteLength && !(chunk.buffer instanceof SharedArrayBuffer);
          const bytes = owned ? chunk : new Uint8Array(chunk);
          thread.worker.postMessage({ type: 'chunk', id, bytes }, [bytes.buffer]);
        },
        run: () => ask(thread, { type: 'run', id, task, given }),
        call: (name, args) => ask(thread, { type: 'call', id, task, name, args }),
        // A streamed model request ({ url, headers, body, local }, as streamChatCompletion takes it)
        // sent from the thread, with the pictures it holds put back; the signal cancels it there.
        // Its tokens come here as they arrive; the request's JSON and the upstream connection never
        // touch this thread.
        chat: (request, { signal, onToken = () => {} } = {}) => ask(thread, { type: 'chat', id, request, secrets: knownSecrets() }, { signal, onToken }),
        drop() {
          if (dropped) return;
          dropped = true;
          thread.jobs -= 1;
          if (threads.includes(thread)) thread.worker.postMessage({ type: 'drop', id });
        },
      };
    },
    // JSON text of a value as UTF-8 bytes, written on a work thread. Handing the value over copies
    // its strings byte for byte, far quicker than escaping and encoding them here.
    encodeJson(value) {
      const thread = pickThread();
      thread.jobs += 1;
      return ask(thread, { type: 'encode', value }).finally(() => { thread.jobs -= 1; });
    },
    async close() {
      closed = true;
      await Promise.all(threads.splice(0).map((t) => t.worker.terminate()));
    },
  };
}

// Text at least this long is written to JSON on a work thread (see encodeJson).
export const LARGE_TEXT = 256 * 1024;

let shared = null;

// The JSON text of a request to send upstream: small values are written here, values carrying a
// picture or a document are written on a work thread shared by the process.
export async function encodeRequestJson(value) {
  if (textLength(value, LARGE_TEXT) < LARGE_TEXT) return JSON.stringify(value);
  shared ??= createWorkPool({ size: 1 });
  return shared.encodeJson(value);
}

// The length of the text in a value, counted until it reaches stop.
function textLength(value, stop) {
  if (typeof value === 'string') return value.length;
  if (!value || typeof value !== 'object') return 0;
  let total = 0;
  for (const item of Array.isArray(value) ? value : Object.values(value)) {
    total += textLength(item, stop - total);
    if (total >= stop) break;
  }
  return total;
}

// Errors cross the thread boundary as plain data: an EngineError keeps its code, words and status;
// anything else becomes an error whose stack the router logs.
export function serializeError(err) {
  // Causes are words (or an error, sent as its message).
  const cause = err?.cause !== null && typeof err?.cause === 'object' ? String(err.cause.message ?? err.cause) : err?.cause;
  if (err instanceof EngineError) return { engine: true, code: err.code, message: err.message, status: err.status, details: err.details, cause };
  return { engine: false, name: err?.name, message: err?.message ?? String(err), stack: err?.stack ?? String(err), cause };
}

function revive(data) {
  if (data.engine) return new EngineError(data.code, data.message, { status: data.status, details: data.details, cause: data.cause });
  const err = new Error(data.message);
  if (data.name) err.name = data.name;
  if (data.cause !== undefined) err.cause = data.cause;
  err.stack = data.stack;
  return err;
}
