// @vitest-environment jsdom
// The conversation hook against a streamed answer: what reaches storage while the words arrive.
import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import type { Assignment } from './assignments';
import { turnsKey, type ReplyTurn } from './turns';
import { useConversation } from './useConversation';

const assignment = { id: 'ty110-anatomy', title: 'Anatomy', steps: [] } as unknown as Assignment;

const frame = (event: string, data: unknown) => `event: ${event}\ndata: ${JSON.stringify(data)}\n\n`;

/** An answer whose guide is done at once while the mentor's 300 words follow, a write each. */
function answer(): Response {
  const parts = [
    frame('token', { voice: 'guide', text: 'Open File > Place.' }),
    frame('voice_done', { voice: 'guide' }),
    ...Array.from({ length: 300 }, (_, i) => frame('token', { voice: 'mentor', text: `w${i} ` })),
    frame('voice_done', { voice: 'mentor' }),
    frame('complete', {}),
  ];
  const body = new ReadableStream({
    async pull(controller) {
      const part = parts.shift();
      if (part === undefined) return controller.close();
      controller.enqueue(new TextEncoder().encode(part));
      await new Promise((r) => setTimeout(r, 0));
    },
  });
  return new Response(body, { headers: { 'content-type': 'text/event-stream' } });
}

beforeEach(() => {
  localStorage.clear();
  vi.stubGlobal('fetch', vi.fn(async () => answer()));
});
afterEach(() => vi.unstubAllGlobals());

it('the words of one voice still answering are written a few times, not once per word, after the other is done', async () => {
  const writes = vi.spyOn(Storage.prototype, 'setItem');
  const { result } = renderHook(() => useConversation(assignment, () => {}));
  let reply: ReplyTurn | null = null;
  await act(async () => {
    reply = await result.current.ask('Where is Place?', { model: 'm/1', stepIndex: 0, includeState: false });
  });
  expect(reply!.mentor).toMatchObject({ status: 'done', text: Array.from({ length: 300 }, (_, i) => `w${i} `).join('') });
  const stored = writes.mock.calls.filter(([key]) => key === turnsKey(assignment.id));
  // The question, the guide done, the mentor done and the end, with a write a second in between.
  expect(stored.length).toBeLessThan(8);
  expect(JSON.parse(stored.at(-1)![1]).at(-1).mentor).toMatchObject({ status: 'done', text: reply!.mentor.text });
  await waitFor(() => expect((result.current.turns.at(-1) as ReplyTurn).mentor.status).toBe('done'));
});
