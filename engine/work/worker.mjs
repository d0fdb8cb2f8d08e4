// One work thread: collects a request body's chunks, parses the whole and runs a task on it.
import { parentPort } from 'node:worker_threads';
import os from 'node:os';
import { parseJsonBody } from '../http/body.mjs';
import { serializeError } from './pool.mjs';
import { TASKS } from './tasks.mjs';

// On Linux a thread has a nice value of its own: this one yields the cores to the thread that
// answers requests, so a long parse never slows the quick answers down.
try { os.setPriority(10); } catch { /* not allowed here: run at the process's priority */ }

const encoder = new TextEncoder();
const bodies = new Map();
const kept = new Map();

function handle(msg) {
  switch (msg.type) {
    case 'run': {
      const chunks = bodies.get(msg.id) ?? [];
      bodies.delete(msg.id);
      const body = parseJsonBody(Buffer.concat(chunks));
      const { result, keep } = TASKS[msg.task].run(body);
      if (keep !== undefined) kept.set(msg.id, keep);
      return result;
    }
    case 'encode':
      return encoder.encode(JSON.stringify(msg.value));
    case 'call':
      return TASKS[msg.task].calls[msg.name](kept.get(msg.id), msg.args);
    default:
      throw new Error(`unknown message ${msg.type}`);
  }
}

parentPort.on('message', (msg) => {
  if (msg.type === 'chunk') {
    if (!bodies.has(msg.id)) bodies.set(msg.id, []);
    bodies.get(msg.id).push(msg.bytes);
    return;
  }
  if (msg.type === 'drop') {
    bodies.delete(msg.id);
    kept.delete(msg.id);
    return;
  }
  try {
    const result = handle(msg);
    // Encoded answers (bytes) move to the other thread without a copy.
    const whole = result instanceof Uint8Array && result.byteOffset === 0 && result.byteLength === result.buffer.byteLength;
    const transfer = whole ? [result.buffer] : [];
    parentPort.postMessage({ call: msg.call, ok: true, result }, transfer);
  } catch (err) {
    parentPort.postMessage({ call: msg.call, ok: false, error: serializeError(err) });
  }
});
