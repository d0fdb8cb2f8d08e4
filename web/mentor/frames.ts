// Reads server-sent-event frames from a response body. The shared reader in web/ai replaces this
// once it is on main; the signature is the same.
export interface StreamEvent {
  event: string;
  data: string;
}

export async function readEventStream(body: ReadableStream<Uint8Array>, onEvent: (event: StreamEvent) => boolean | void): Promise<boolean> {
  const reader = body.getReader();
  const decoder = new TextDecoder();
  let buffer = '';
  let name = '';
  let data: string[] | null = null;
  let stopped = false;
  const line = (l: string) => {
    if (stopped) return;
    if (l === '') {
      if (name || data) stopped = onEvent({ event: name || 'message', data: (data ?? []).join('\n') }) === true;
      name = '';
      data = null;
      return;
    }
    if (l.startsWith(':')) return;
    const colon = l.indexOf(':');
    const field = colon < 0 ? l : l.slice(0, colon);
    const value = colon < 0 ? '' : l.slice(colon + 1).replace(/^ /, '');
    if (field === 'event') name = value;
    else if (field === 'data') (data ??= []).push(value);
  };
  try {
    for (;;) {
      const { done, value } = await reader.read();
      buffer += done ? decoder.decode() : decoder.decode(value, { stream: true });
      const parts = buffer.split(/\r\n|\n|\r(?!$)/);
      // The piece after the last line end is not a line yet; at the end of the body it never will be.
      buffer = parts.pop()!;
      for (const p of parts) line(p);
      if (stopped) {
        await reader.cancel().catch(() => {});
        return true;
      }
      if (done) return false;
    }
  } finally {
    reader.releaseLock();
  }
}
