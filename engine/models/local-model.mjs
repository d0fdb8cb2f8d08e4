// The on-device model. On a Mac the companion program (TYPESTEAD_FM_BIN) answers; anywhere, a
// local OpenAI-compatible server (llama.cpp, Ollama, …) on a configured address can stand in.
// Its state is probed in the background so that health answers stay instant.
import { spawn } from 'node:child_process';
import { EngineError } from '../errors.mjs';
import { streamChatCompletion } from './chat-stream.mjs';
import { companionEnv } from '../child-env.mjs';

const FRESH_MS = 10000;

export function createLocalModel({ serverUrl, serverModel, fmBin }) {
  let state = { state: 'unavailable', reason: 'Checking the local model…', checkedAt: 0 };
  let probing = null;

  async function probeServer() {
    try {
      const r = await fetch(`${serverUrl}/models`, { signal: AbortSignal.timeout(1500) });
      if (r.ok) return { state: 'ready', reason: `Answering at ${serverUrl}.` };
      if (r.status === 503) return { state: 'starting', reason: 'The local model is still starting.' };
      return { state: 'unavailable', reason: `The local model server answered with error ${r.status}.` };
    } catch {
      return { state: 'unavailable', reason: `The local model server at ${serverUrl} is not answering. Start it, then press Test.` };
    }
  }

  async function probeCompanion() {
    const r = await runCompanion(fmBin, ['status'], '', 3000);
    if (r.code !== 0) return { state: 'unavailable', reason: firstLine(r.stderr) || 'Apple Intelligence is not available on this Mac.' };
    try {
      const j = JSON.parse(r.stdout);
      const s = ['ready', 'starting', 'unavailable'].includes(j.state) ? j.state : 'ready';
      return { state: s, reason: typeof j.reason === 'string' ? j.reason : '' };
    } catch {
      return { state: 'ready', reason: '' };
    }
  }

  async function probe() {
    let next;
    if (serverUrl) next = await probeServer();
    else if (fmBin) next = await probeCompanion();
    else next = { state: 'unavailable', reason: 'No on-device model is set up on this computer. Apple On-Device needs a Mac with Apple Intelligence; elsewhere a local model server can be configured.' };
    state = { ...next, checkedAt: Date.now() };
    return state;
  }

  return {
    configured: Boolean(serverUrl || fmBin),
    current() {
      if (Date.now() - state.checkedAt > FRESH_MS && !probing) {
        probing = probe().finally(() => { probing = null; });
      }
      return state;
    },
    async refresh() {
      probing ??= probe().finally(() => { probing = null; });
      return probing;
    },
    // A caller that only wants the whole answer passes no onToken; that is a normal caller.
    async stream({ messages, maxTokens, signal, onToken = () => {}, temperature }) {
      if (serverUrl) {
        const result = await streamChatCompletion({
          url: `${serverUrl}/chat/completions`,
          body: { model: serverModel, messages, max_tokens: maxTokens, temperature },
          signal, onToken, local: true,
        });
        return { ...result, servedModel: result.servedModel || serverModel };
      }
      if (fmBin) return streamCompanion({ fmBin, messages, maxTokens, signal, onToken });
      throw new EngineError('local_unavailable', state.reason);
    },
  };
}

function firstLine(text) {
  return String(text ?? '').split('\n').find((l) => l.trim())?.trim() ?? '';
}

function runCompanion(bin, args, input, timeoutMs) {
  return new Promise((resolve) => {
    let child;
    try { child = spawn(bin, args, { stdio: ['pipe', 'pipe', 'pipe'], env: companionEnv() }); } catch (err) { resolve({ code: -1, stdout: '', stderr: String(err) }); return; }
    let stdout = '';
    let stderr = '';
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    child.stdout.on('data', (d) => { stdout += d; });
    child.stderr.on('data', (d) => { stderr += d; });
    child.on('error', (err) => { clearTimeout(timer); resolve({ code: -1, stdout, stderr: String(err.message) }); });
    child.on('close', (code) => { clearTimeout(timer); resolve({ code: code ?? -1, stdout, stderr }); });
    child.stdin.on('error', () => {});
    child.stdin.end(input);
  });
}

// The companion reads {messages, maxTokens} as JSON on standard input and writes the answer text
// to standard output as it is produced.
function streamCompanion({ fmBin, messages, maxTokens, signal, onToken }) {
  return new Promise((resolve, reject) => {
    let child;
    try { child = spawn(fmBin, ['respond'], { stdio: ['pipe', 'pipe', 'pipe'], env: companionEnv() }); } catch (err) {
      reject(new EngineError('local_unavailable', undefined, { cause: String(err) }));
      return;
    }
    let text = '';
    let stderr = '';
    const onAbort = () => child.kill('SIGTERM');
    signal?.addEventListener('abort', onAbort, { once: true });
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (piece) => { text += piece; onToken(piece); });
    child.stderr.on('data', (d) => { stderr += d; });
    child.on('error', (err) => reject(new EngineError('local_unavailable', undefined, { cause: err.message })));
    child.on('close', (code) => {
      signal?.removeEventListener('abort', onAbort);
      if (signal?.aborted) { const e = new Error('aborted'); e.name = 'AbortError'; reject(e); return; }
      if (code === 0) { resolve({ text, finish: 'stop', usage: null, servedModel: 'apple/on-device' }); return; }
      const reason = firstLine(stderr);
      const starting = /starting|loading/i.test(reason);
      reject(new EngineError(starting ? 'local_starting' : 'local_unavailable', reason ? `Apple On-Device could not answer: ${reason.replace(/[.\s]+$/, '')}.` : undefined));
    });
    child.stdin.on('error', () => {});
    child.stdin.end(JSON.stringify({ messages, maxTokens }));
  });
}
