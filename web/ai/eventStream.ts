// Reads a server-sent event stream as it arrives. Bytes are decoded with a streaming decoder, so a
// character split across two network chunks is joined before it is read; a frame may be cut at
// any byte and ends at a blank line (LF or CR LF). Comment lines and unknown fields are skipped.

export interface StreamEvent {
  event: string;
  data: string;
}

/** Feeds text in any pieces; calls onEvent for each complete frame. */
export function createEventParser(onEvent: (event: StreamEvent) => void) {
  let buffer = '';
  let name = '';
  let data: string[] = [];
  let seenData = false;

  function dispatch() {
    if (name || seenData) onEvent({ event: name || 'message', data: data.join('\n') });
    name = '';
    data = [];
    seenData = false;
  }

  function line(text: string) {
    if (text === '') return dispatch();
    if (text.startsWith(':')) return;
    const colon = text.indexOf(':');
    const field = colon < 0 ? text : text.slice(0, colon);
    let value = colon < 0 ? '' : text.slice(colon + 1);
    if (value.startsWith(' ')) value = value.slice(1);
    if (field === 'event') name = value;
    else if (field === 'data') {
      data.push(value);
      seenData = true;
    }
  }

  return {
    push(text: string) {
      buffer += text;
      for (;;) {
        const lf = buffer.indexOf('\n');
        const cr = buffer.indexOf('\r');
        if (lf < 0 && cr < 0) break;
        let end: number;
        let next: number;
        if (cr >= 0 && (lf < 0 || cr < lf)) {
          // A lone CR at the very end may be the first half of CR LF: wait for the next piece.
          if (cr === buffer.length - 1) break;
          end = cr;
          next = buffer[cr + 1] === '\n' ? cr + 2 : cr + 1;
        } else {
          end = lf;
          next = lf + 1;
        }
        const text2 = buffer.slice(0, end);
        buffer = buffer.slice(next);
        line(text2);
      }
    },
    /** The stream ended: a frame without its closing blank line is not delivered. */
    end() {
      buffer = '';
      name = '';
      data = [];
      seenData = false;
    },
  };
}

/**
 * Reads the body to its end, calling onEvent per frame. onEvent returns true to stop reading
 * (the body is then cancelled). Resolves true when stopped by onEvent, false when the body ended.
 */
export async function readEventStream(
  body: ReadableStream<Uint8Array>,
  onEvent: (event: StreamEvent) => boolean | void,
): Promise<boolean> {
  const reader = body.getReader();
  const decoder = new TextDecoder('utf-8');
  let stopped = false;
  const parser = createEventParser((event) => {
    if (stopped) return;
    if (onEvent(event) === true) stopped = true;
  });
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) {
        parser.push(decoder.decode());
        parser.end();
        return stopped;
      }
      parser.push(decoder.decode(value, { stream: true }));
      if (stopped) {
        await reader.cancel().catch(() => {});
        return true;
      }
    }
  } finally {
    reader.releaseLock();
  }
}
