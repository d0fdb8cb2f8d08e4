// Streaming chat completions from an OpenAI-compatible endpoint (OpenRouter, or a local server
// such as llama.cpp or Ollama). Tokens are handed to onToken as they arrive; the result says how
// the answer ended. The caller's signal cancels the upstream request.
import { EngineError } from '../errors.mjs';
import { providerError, networkError, readUpstreamError } from './provider-errors.mjs';
import { encodeRequestJson } from '../work/pool.mjs';

// encode writes the request's JSON; a work thread passes its own, which puts back the pictures it
// holds.
export async function streamChatCompletion({ url, headers = {}, body, signal, onToken = () => {}, local = false, encode = encodeRequestJson }) {
  let response;
  // A picture in the messages makes this megabytes of JSON: written off the loop.
  const payload = await encode({ ...body, stream: true });
  try {
    response = await fetch(url, {
      method: 'POST',
      headers: { 'content-type': 'application/json', accept: 'text/event-stream', ...headers },
      body: payload,
      signal,
    });
  } catch (err) {
    throw networkError(err, { local });
  }
  if (!response.ok) throw providerError(response.status, await readUpstreamError(response), { local, retryAfter: response.headers.get('retry-after') });

  const state = { text: '', finish: null, usage: null, servedModel: null, done: false };
  const decoder = new TextDecoder();
  let buffer = '';
  try {
    for await (const chunk of response.body) {
      buffer += decoder.decode(chunk, { stream: true });
      let nl;
      while ((nl = buffer.indexOf('\n')) >= 0) {
        const line = buffer.slice(0, nl).replace(/\r$/, '');
        buffer = buffer.slice(nl + 1);
        handleLine(line, state, onToken, local);
      }
      if (state.done) break;
    }
    if (buffer.trim()) handleLine(buffer.trim(), state, onToken, local);
  } catch (err) {
    if (err instanceof EngineError || err?.name === 'AbortError' || signal?.aborted) throw signal?.aborted ? abortError(signal) : err;
    throw new EngineError(local ? 'local_unavailable' : 'provider_unavailable', 'The model host closed the answer before it finished.', { cause: String(err?.message ?? err) });
  }
  if (signal?.aborted) throw abortError(signal);
  if (!state.done && !state.finish) {
    throw new EngineError(local ? 'local_unavailable' : 'provider_unavailable', 'The model host closed the answer before it finished.', { status: 502 });
  }
  return state;
}

function abortError(signal) {
  const err = new Error('aborted');
  err.name = 'AbortError';
  err.cause = signal.reason;
  return err;
}

function handleLine(line, state, onToken, local) {
  if (!line.startsWith('data:')) return; // comments and other fields
  const data = line.slice(5).trim();
  if (data === '[DONE]') { state.done = true; return; }
  let json;
  try { json = JSON.parse(data); } catch { return; }
  if (json.error) {
    const status = Number(json.error.code) || 502;
    throw providerError(status, json.error.message, { local });
  }
  if (json.model) state.servedModel = json.model;
  if (json.usage) state.usage = json.usage;
  for (const choice of json.choices ?? []) {
    const piece = choice.delta?.content ?? choice.message?.content ?? choice.text;
    if (typeof piece === 'string' && piece) {
      state.text += piece;
      onToken(piece);
    }
    if (choice.finish_reason) state.finish = choice.finish_reason;
    if (choice.error) throw providerError(Number(choice.error.code) || 502, choice.error.message, { local });
  }
}
