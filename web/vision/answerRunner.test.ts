// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createLocalStore } from '../app/storage';
import { catalogueFrom, type Catalogue, type ModelStatus } from '../ai/models';
import { finishedAnswer, runAnswer } from './answerRunner';
import { withColorContext } from './briefs';
import type { AgentMessage } from './chatTypes';
import { readDraft, writeDraft } from './drafts';
import { SessionStore } from './sessions';
import { checkSlot } from './slotCheck';

const local = createLocalStore(() => localStorage);
beforeEach(() => localStorage.clear());

/** An event stream of `frames`; those after `held` wait until `release` is called. */
function sse(frames: string[], held = frames.length) {
  let release = () => {};
  const rest = new Promise<void>((r) => (release = r));
  const fetchFn = (async () =>
    new Response(
      new ReadableStream({
        async start(c) {
          const write = (f: string) => c.enqueue(new TextEncoder().encode(f));
          frames.slice(0, held).forEach(write);
          if (held < frames.length) await rest;
          frames.slice(held).forEach(write);
          c.close();
        },
      }),
      { headers: { 'content-type': 'text/event-stream' } },
    )) as typeof fetch;
  return Object.assign(fetchFn, { release });
}

describe('running an answer', () => {
  it('paints the tokens of one frame in one change and ends with the final fields', async () => {
    const store = new SessionStore(local);
    const sessionId = store.currentId;
    store.append(sessionId, { id: 'a-1', role: 'agent', source: 'agent', text: '', streaming: true, timestamp: 1 });
    const frames: (() => void)[] = [];
    let changes = 0;
    store.subscribe(() => changes++);
    const tokens = Array.from({ length: 20 }, (_, i) => `event: token\ndata: w${i} \n\n`);
    const fetchFn = sse([...tokens, 'event: complete\ndata: {"suggestions":{"suggestions":[{"family":"Inter"}]},"servedModel":"m/1","finish":"stop"}\n\n'], tokens.length);
    const run = runAnswer(
      { store, sessionId, messageId: 'a-1', pane: 'single' },
      {
        request: { brief: 'b', imageDataUrl: 'data:image/jpeg;base64,AA', library: [], model: 'm/1' },
        signal: new AbortController().signal,
        seesImages: false,
        frame: (paint) => frames.push(paint),
        fetchFn,
      },
    );
    let rowChanges = 0;
    store.subscribeLive('a-1', 'single', () => rowChanges++);
    await vi.waitFor(() => expect(frames).toHaveLength(1));
    await new Promise((r) => setTimeout(r, 0));
    // The frame's words go to the answer's own row, and the thread around it is left alone.
    const threadBefore = changes;
    frames.splice(0).forEach((paint) => paint());
    expect(rowChanges).toBe(1);
    expect(store.liveText('a-1', 'single')).toMatch(/^w0 w1 /);
    expect(changes).toBe(threadBefore);
    fetchFn.release();
    await run;
    // One change to start and one for the end: never one per token.
    expect(changes).toBeLessThan(4);
    const message = store.current.messages[0] as AgentMessage;
    expect(message).toMatchObject({ streaming: false, text: tokens.map((_, i) => `w${i}`).join(' '), picks: [{ family: 'Inter' }], imageUnseen: true, warning: null });
  });

  it.each([
    ['no words and no picks', { kind: 'complete', picks: [], usage: null, model: 'm', servedModel: 'm', finish: 'stop', warning: null, local: false }, { warning: 'no_picks' }],
    ['cut by length', { kind: 'complete', picks: [], text: 'abc', usage: null, model: 'm', servedModel: 'm', finish: 'length', warning: 'truncated', local: false }, { warning: 'truncated', text: 'abc' }],
    ['a rate limit with a wait', { kind: 'error', code: 'rate_limited', message: 'Busy.', status: 429, retryAfter: 3 }, { errorCode: 'rate_limited', retryAt: 1000 + 3000, interrupted: false }],
    ['a cut connection', { kind: 'error', code: 'interrupted', message: 'x', status: null }, { interrupted: true }],
  ] as const)('ends: %s', (_, result, fields) => {
    expect(finishedAnswer({ text: '' }, result as never, { imageGiven: false, seesImages: true }, 1000)).toMatchObject(fields);
  });
});

describe('checks before asking', () => {
  const cat = catalogueFrom({
    models: [
      { id: 'apple/on-device', editions: ['student'] },
      { id: 'c/text', label: 'Text One', editions: ['student'] },
      { id: 'c/eyes', input: 'text+image', editions: ['student'] },
    ],
  }) as Catalogue;
  const st = (p: Partial<ModelStatus>): ModelStatus => ({ key: { state: 'works' }, local: { state: 'ready' }, models: {}, checkedAt: '', estimated: false, ...p });
  it.each([
    ['no list', 'c/text', null, null, false, 'network'],
    ['no model', '', cat, st({}), false, 'unknown_model'],
    ['a retired model', 'c/gone', cat, st({}), false, 'unknown_model'],
    ['local cannot run', 'apple/on-device', cat, st({ local: { state: 'unavailable', reason: 'No local server.' } }), false, 'local_unavailable'],
    ['no key', 'c/text', cat, st({ key: { state: 'none' } }), false, 'key_missing'],
    ['a rejected key', 'c/text', cat, st({ key: { state: 'rejected' } }), false, 'key_rejected'],
    ['not offered', 'c/text', cat, st({ models: { 'c/text': { state: 'not_found' } } }), false, 'not_found'],
    ['a picture only for a text-only model', 'c/text', cat, st({}), true, 'unknown'],
  ] as const)('%s', (_, id, catalogue, status, imageOnly, code) => {
    expect(checkSlot(id, catalogue, status, imageOnly)?.code).toBe(code);
  });

  it('lets a model that can answer through', () => {
    expect(checkSlot('c/eyes', cat, st({}), true)).toBeNull();
    expect(checkSlot('c/text', cat, st({ models: { 'c/text': { state: 'works', lastFailure: { at: new Date().toISOString() } } } }))).toBeNull();
  });
});

describe('colour context and drafts', () => {
  it('adds the colour lab facts after a blank line', () => {
    expect(withColorContext('A poster', '#ee4d3a')).toBe(
      "A poster\n\n[Color from Typestead's color lab: #EE4D3A, hue 6 degrees, saturation 76%, value L* 56, 3.6:1 against white paper. Weigh how each pick carries type set in this color: stroke weight and contrast at the sizes the user names, and the mood the pairing makes. Do not choose or change colors for them.]",
    );
    expect(withColorContext('A poster', 'not a colour')).toBe('A poster');
  });

  it('keeps one draft per session and forgets those of deleted sessions', () => {
    writeDraft('s1', 'half a brief', ['s1', 's2'], local);
    writeDraft('s2', 'another', ['s1', 's2'], local);
    expect(readDraft('s1', local)).toBe('half a brief');
    writeDraft('s2', 'another', ['s2'], local);
    expect(readDraft('s1', local)).toBe('');
    expect(readDraft('s2', local)).toBe('another');
  });
});
