// Work threads for the requests that would hold up everything else: a body of megabytes is read
// into a thread as it arrives, parsed and worked through there, and only the small result comes
// back. The loop that answers every other request never parses or walks such a body itself.
//
// A job may leave state behind in its thread (the suggestion's library index, say) for calls made
// later in the same request; the router drops it when the request ends.
import { Worker } from 'node:worker_threads';
import { EngineError } from '../errors.mjs';

const WORKER = new URL('./worker.mjs', import.meta.url);

export function createWorkPool({ size = 2 } = {}) {
  const threads = [];
  let nextId = 1;
  let closed = false;

  function spawnThread() {
    const thread = { worker: new Worker(WORKER), waiting: new Map(), jobs: 0 };
    // A thread holds no request of its own: it must not keep the process alive.
    thread.worker.unref();
    thread.worker.on('message', (msg) => {
      const wait = thread.waiting.get(msg.call);
      if (!wait) return;
      thread.waiting.delete(msg.call);
      if (msg.ok) wait.resolve(msg.result);
      else wait.reject(revive(msg.error));
    });
    const gone = (why) => {
      const i = threads.indexOf(thread);
      if (i >= 0) threads.splice(i, 1);
      for (const wait of thread.waiting.values()) wait.reject(new Error(`the work thread stopped: ${why}`));
      thread.waiting.clear();
    };
    thread.worker.on('error', (err) => gone(err?.stack ?? String(err)));
    thread.worker.on('exit', (code) => gone(`exit code ${code}`));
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

  function ask(thread, message, transfer) {
    const call = nextId++;
    return new Promise((resolve, reject) => {
      thread.waiting.set(call, { resolve, reject });
      thread.worker.postMessage({ ...message, call }, transfer);
    });
  }

  return {
    // A job for one request: feed it the body's chunks as they arrive, then run the named task on
    // the whole body. call() reaches the state the task kept; drop() ends the job.
    job(task) {
      const thread = pickThread();
      const id = nextId++;
      thread.jobs += 1;
      let dropped = false;
      return {
        push(chunk) {
          // A copy the thread owns; the socket's buffer may be shared with other reads.
          const bytes = new Uint8Array(chunk);
          thread.worker.postMessage({ type: 'chunk', id, bytes }, [bytes.buffer]);
        },
        run: () => ask(thread, { type: 'run', id, task }),
        call: (name, args) => ask(thread, { type: 'call', id, task, name, args }),
        drop() {
          if (dropped) return;
          dropped = true;
          thread.jobs -= 1;
          if (threads.includes(thread)) thread.worker.postMessage({ type: 'drop', id });
        },
      };
    },
    async close() {
      closed = true;
      await Promise.all(threads.splice(0).map((t) => t.worker.terminate()));
    },
  };
}

// Errors cross the thread boundary as plain data: an EngineError keeps its code, words and status;
// anything else becomes an error whose stack the router logs.
export function serializeError(err) {
  if (err instanceof EngineError) return { engine: true, code: err.code, message: err.message, status: err.status, details: err.details };
  return { engine: false, message: err?.message ?? String(err), stack: err?.stack ?? String(err) };
}

function revive(data) {
  if (data.engine) return new EngineError(data.code, data.message, { status: data.status, details: data.details });
  const err = new Error(data.message);
  err.stack = data.stack;
  return err;
}
