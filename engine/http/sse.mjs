// Server-sent events: each frame is an "event:" line, one "data:" line per line of the payload,
// and a blank line. The writer knows when the client went away, so the work behind a stream can
// stop with it.
export function formatFrame(event, data) {
  const name = String(event).replace(/[\r\n]/g, '');
  const payload = typeof data === 'string' ? data : JSON.stringify(data ?? {});
  const lines = payload.split(/\r\n|\r|\n/).map((line) => `data: ${line}\n`).join('');
  return `event: ${name}\n${lines}\n`;
}

export function openEventStream(req, res, headers = {}) {
  const controller = new AbortController();
  let closed = false;
  res.writeHead(200, {
    ...headers,
    'content-type': 'text/event-stream; charset=utf-8',
    'cache-control': 'no-store, no-transform',
    'x-accel-buffering': 'no',
    'x-content-type-options': 'nosniff',
    connection: 'keep-alive',
  });
  res.flushHeaders();
  const onClose = () => {
    if (!res.writableFinished) controller.abort(new Error('client went away'));
    closed = true;
    clearInterval(heartbeat);
  };
  res.on('close', onClose);
  // A "ping" frame now and then keeps a connection alive while a slow model thinks; readers
  // ignore events they do not know, and every frame keeps the event-and-data shape.
  const heartbeat = setInterval(() => { if (!closed) res.write(formatFrame('ping', {})); }, 15000);
  heartbeat.unref();
  return {
    signal: controller.signal,
    get closed() { return closed || res.writableEnded; },
    // Frames written in the same tick (the tokens of one upstream chunk) leave in one packet.
    send(event, data) {
      if (closed || res.writableEnded) return false;
      if (!res.writableCorked) {
        res.cork();
        process.nextTick(() => res.uncork());
      }
      return res.write(formatFrame(event, data));
    },
    end() {
      clearInterval(heartbeat);
      if (!res.writableEnded) res.end();
    },
  };
}
