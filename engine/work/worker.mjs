// One work thread: collects request bodies' chunks, parses each whole body and runs a task on it,
// and sends upstream the model requests that carry the pictures it holds.
import { parentPort } from 'node:worker_threads';
import os from 'node:os';
import { parseJsonBody } from '../http/body.mjs';
import { streamChatCompletion } from '../models/chat-stream.mjs';
import { registerSecret } from '../log.mjs';
import { serializeError } from './pool.mjs';
import { createHeld } from './held.mjs';
import { TASKS } from './tasks.mjs';

// On Linux a thread has a nice value of its own: this one yields the cores to the thread that
// answers requests, so a long parse never slows the quick answers down.
try { os.setPriority(10); } catch { /* not allowed here: run at the process's priority */ }

const encoder = new TextEncoder();
const jobs = new Map(); // job id → { chunks, keep, held }
const chats = new Map(); // call → AbortController of a model request sent from here

function jobOf(id) {
  if (!jobs.has(id)) jobs.set(id, { chunks: [], keep: undefined, held: createHeld() });
  return jobs.get(id);
}

function handle(msg) {
  switch (msg.type) {
    case 'run': {
      const job = jobOf(msg.id);
      const chunks = job.chunks;
      job.chunks = [];
      if (Atomics.load(msg.given, 0)) {
        jobs.delete(msg.id);
        throw Object.assign(new Error('the request was given up before its turn'), { name: 'AbortError' });
      }
      const task = TASKS[msg.task];
      const bytes = chunks.length === 1 ? chunks[0] : Buffer.concat(chunks);
      const { result, keep } = task.run(task.bytes ? bytes : parseJsonBody(bytes), job.held);
      job.keep = keep;
      return result;
    }
    case 'call':
      return TASKS[msg.task].calls[msg.name](jobOf(msg.id).keep, msg.args);
    case 'encode':
      return encoder.encode(JSON.stringify(msg.value));
    default:
      throw new Error(`unknown message ${msg.type}`);
  }
}

function answer(call, result) {
  // Encoded answers (bytes) move to the other thread without a copy.
  const whole = result instanceof Uint8Array && result.byteOffset === 0 && result.byteLength === result.buffer.byteLength;
  parentPort.postMessage({ call, ok: true, result }, whole ? [result.buffer] : []);
}

// The tokens of one piece of an upstream answer go over in one message: a message per token would
// have the other thread take a few hundred messages in one go when a fast model (or a local one)
// sends a burst.
function tokenRelay(call) {
  let waiting = null;
  const flush = () => {
    if (!waiting) return;
    parentPort.postMessage({ call, tokens: waiting });
    waiting = null;
  };
  return {
    push(text) {
      if (!waiting) { waiting = []; queueMicrotask(flush); }
      waiting.push(text);
    },
    flush,
  };
}

// A model request of the job, written here with the pictures the job holds; its tokens go to the
// other thread as they arrive.
async function chat(msg) {
  const controller = new AbortController();
  chats.set(msg.call, controller);
  // Upstream words are scrubbed of the engine's secrets here as they would be there.
  for (const secret of msg.secrets) registerSecret(secret);
  const held = jobs.get(msg.id)?.held ?? createHeld();
  const relay = tokenRelay(msg.call);
  try {
    const result = await streamChatCompletion({
      ...msg.request,
      signal: controller.signal,
      onToken: (text) => relay.push(text),
      encode: held.encode,
    });
    relay.flush();
    answer(msg.call, result);
  } catch (err) {
    relay.flush();
    parentPort.postMessage({ call: msg.call, ok: false, error: serializeError(err) });
  } finally {
    chats.delete(msg.call);
  }
}

parentPort.on('message', (msg) => {
  switch (msg.type) {
    case 'chunk':
      jobOf(msg.id).chunks.push(msg.bytes);
      return;
    case 'drop':
      jobs.delete(msg.id);
      return;
    case 'chat':
      chat(msg);
      return;
    case 'abort':
      chats.get(msg.call)?.abort(new Error('client went away'));
      return;
    default:
      try {
        answer(msg.call, handle(msg));
      } catch (err) {
        parentPort.postMessage({ call: msg.call, ok: false, error: serializeError(err) });
      }
  }
});
