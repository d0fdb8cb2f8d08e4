import { describe, expect, it, vi } from 'vitest';
import { BROKEN_FRAME_MESSAGE, NO_WORDS_MESSAGE, streamSuggestion, type SuggestResult } from './suggest';

const request = { brief: 'a poster', imageDataUrl: null, library: [], model: 'm/1' };

function streamed(text: string, init: ResponseInit = {}) {
  return async () => new Response(text, { headers: { 'content-type': 'text/event-stream' }, ...init });
}

async function run(fetchFn: () => Promise<Response>): Promise<{ tokens: string[]; result: SuggestResult }> {
  const tokens: string[] = [];
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  const result = await streamSuggestion(request, { onToken: (t) => tokens.push(t), fetchFn: fetchFn as typeof fetch });
  return { tokens, result };
}

describe('streamSuggestion', () => {
  it.each([
    [
      'a complete answer with picks, cut off by length',
      streamed('event: token\ndata: Try \n\nevent: token\ndata: Inter\n\nevent: complete\ndata: {"suggestions":{"suggestions":[{"family":"Inter","role":"solo"},{"family":""}]},"model":"m/1","servedModel":"m/1-20250101","finish":"length","local":false}\n\n'),
      ['Try ', 'Inter'],
      { kind: 'complete', picks: [{ family: 'Inter', role: 'solo' }], warning: 'truncated', servedModel: 'm/1-20250101', finish: 'length' },
    ],
    [
      'an error event with an engine code',
      streamed('event: token\ndata: half\n\nevent: error\ndata: {"message":"Slow down.","code":"rate_limited","status":429,"retryAfterSeconds":3}\n\n'),
      ['half'],
      { kind: 'error', code: 'rate_limited', message: 'Slow down.', status: 429, retryAfter: 3 },
    ],
    [
      'an error event with an unknown code falls back to its status',
      streamed('event: error\ndata: {"code":"provider_refused","status":402}\n\n'),
      [],
      { kind: 'error', code: 'no_credits', message: NO_WORDS_MESSAGE, status: 402 },
    ],
    ['a broken complete frame', streamed('event: token\ndata: a\n\nevent: complete\ndata: {"suggest\n\n'), ['a'], { kind: 'error', code: 'interrupted', message: BROKEN_FRAME_MESSAGE }],
    ['an end without complete', streamed('event: token\ndata: a few\n\nevent: token\ndata:  words\n\n'), ['a few', ' words'], { kind: 'error', code: 'interrupted', message: 'The connection closed before the answer finished.' }],
    ['pings only', streamed('event: ping\ndata: {}\n\n'), [], { kind: 'error', code: 'interrupted' }],
    ['an engine that is not there', async () => Promise.reject(new TypeError('Failed to fetch')), [], { kind: 'error', code: 'network', message: 'Typestead is not answering. Quit Typestead and open it again.' }],
    ['a 429 with Retry-After', async () => new Response('{"error":"rate_limited","message":"Too many requests."}', { status: 429, headers: { 'retry-after': '7' } }), [], { kind: 'error', code: 'rate_limited', message: 'Too many requests.', retryAfter: 7 }],
    ['a 413', async () => new Response('{"error":"too_large"}', { status: 413 }), [], { kind: 'error', code: 'unknown', message: 'The brief is too large to send. Attach a smaller picture or fewer pages, or cut the text down, then try again.' }],
    ['a 500 without words', async () => new Response('', { status: 500 }), [], { kind: 'error', code: 'unknown', message: 'Typestead ran into a problem (error 500). Try again.' }],
    ['a refused token', async () => new Response('{"error":"token_required"}', { status: 401 }), [], { kind: 'error', code: 'unknown', message: 'Typestead did not recognize this window. Quit Typestead and open it again.' }],
    ['a 502 answer', async () => new Response('{"message":"upstream"}', { status: 502 }), [], { kind: 'error', code: 'provider_unavailable', message: 'upstream' }],
  ])('%s', async (_, fetchFn, tokens, expected) => {
    const out = await run(fetchFn);
    expect(out.tokens).toEqual(tokens);
    expect(out.result).toMatchObject(expected);
  });

  it('passes an abort on to the caller', async () => {
    const controller = new AbortController();
    const fetchFn = (_: unknown, init: RequestInit) =>
      new Promise<Response>((_, reject) => init.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))));
    const pending = streamSuggestion(request, { onToken: () => {}, signal: controller.signal, fetchFn: fetchFn as typeof fetch });
    controller.abort();
    await expect(pending).rejects.toThrow('aborted');
  });
});
