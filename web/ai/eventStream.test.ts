import { describe, expect, it } from 'vitest';
import { readEventStream, type StreamEvent } from './eventStream';

const encoder = new TextEncoder();

function bodyOf(chunks: Uint8Array[]): ReadableStream<Uint8Array> {
  return new ReadableStream({
    start(controller) {
      chunks.forEach((c) => controller.enqueue(c));
      controller.close();
    },
  });
}

async function eventsOf(chunks: Uint8Array[]): Promise<StreamEvent[]> {
  const events: StreamEvent[] = [];
  await readEventStream(bodyOf(chunks), (e) => {
    events.push(e);
  });
  return events;
}

// One stream with every shape the engine sends: multi-byte characters, CR LF, a ping, multi-line data.
const STREAM =
  'event: token\ndata: Gr\u00fc\u00dfe \u2014 \ud83c\udde9\ud83c\uddea\n\n' +
  'event: ping\r\ndata: {}\r\n\r\n' +
  ': a comment\n' +
  'event: token\r\ndata:no space\r\ndata:  two spaces\r\n\r\n' +
  'event: complete\ndata: {"suggestions":{"suggestions":[]}}\n\n';

const EXPECTED: StreamEvent[] = [
  { event: 'token', data: 'Gr\u00fc\u00dfe \u2014 \ud83c\udde9\ud83c\uddea' },
  { event: 'ping', data: '{}' },
  { event: 'token', data: 'no space\n two spaces' },
  { event: 'complete', data: '{"suggestions":{"suggestions":[]}}' },
];

describe('event stream reader', () => {
  const bytes = encoder.encode(STREAM);

  it('reads the same events whatever byte the stream is cut at', async () => {
    for (let cut = 0; cut <= bytes.length; cut++) {
      expect(await eventsOf([bytes.slice(0, cut), bytes.slice(cut)]), `cut at ${cut}`).toEqual(EXPECTED);
    }
  });

  it('reads the same events from one byte at a time', async () => {
    expect(await eventsOf(Array.from(bytes, (b) => Uint8Array.of(b)))).toEqual(EXPECTED);
  });

  it('does not deliver a frame the stream ended inside of', async () => {
    expect(await eventsOf([encoder.encode('event: token\ndata: a\n\nevent: token\ndata: b\n')])).toEqual([{ event: 'token', data: 'a' }]);
  });

  it('stops reading and cancels the body when asked', async () => {
    let cancelled = false;
    let pulls = 0;
    const body = new ReadableStream<Uint8Array>({
      pull(controller) {
        pulls++;
        controller.enqueue(encoder.encode('event: token\ndata: x\n\n'));
      },
      cancel() {
        cancelled = true;
      },
    });
    let seen = 0;
    const stopped = await readEventStream(body, () => ++seen === 3);
    expect(stopped).toBe(true);
    expect(cancelled).toBe(true);
    expect(pulls).toBeLessThan(10);
  });
});
