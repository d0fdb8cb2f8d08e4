// Large bodies move one piece per turn of the event loop, read or written, so the quick requests
// that arrive meanwhile are answered between the pieces instead of after the whole body.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { readBody } from '../http/body.mjs';
import { sendJsonText } from '../http/respond.mjs';

const MB = 1024 * 1024;

// Counts turns of the loop: the count goes up once in every turn while it runs.
function turnCounter() {
  const counter = { now: 0, running: true };
  const tick = () => { if (counter.running) { counter.now += 1; setImmediate(tick); } };
  setImmediate(tick);
  return counter;
}

async function serve(handler, fn) {
  const server = http.createServer(handler);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  try {
    return await fn(`http://127.0.0.1:${server.address().port}/`);
  } finally {
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
  }
}

// A body whose bytes say where they stand, so a piece lost, doubled or out of order shows.
function numbered(bytes) {
  const body = Buffer.alloc(bytes);
  for (let i = 0; i < bytes; i += 4) body.writeUInt32LE(i / 4, i);
  return body;
}

test('a body of megabytes is handed over one piece per turn of the loop, whole and in order', async () => {
  const sent = numbered(6 * MB);
  const turns = [];
  const pieces = [];
  await serve(async (req, res) => {
    const counter = turnCounter();
    await readBody(req, 8 * MB, (chunk) => { turns.push(counter.now); pieces.push(chunk); });
    counter.running = false;
    res.end('ok');
  }, async (url) => {
    const r = await fetch(url, { method: 'POST', body: sent });
    assert.equal(await r.text(), 'ok');
  });
  assert.ok(pieces.length > 10, `the body came in ${pieces.length} pieces`);
  assert.ok(Buffer.concat(pieces).equals(sent));
  const shared = turns.filter((t, i) => i > 0 && t === turns[i - 1]).length;
  assert.equal(shared, 0, `${shared} of ${turns.length} pieces were handed over in the same turn as the one before`);
});

test('an answer of megabytes is written one slice per turn of the loop, whole and in order', async () => {
  const answer = numbered(6 * MB);
  const turns = [];
  await serve((req, res) => {
    const counter = turnCounter();
    const write = res.write.bind(res);
    const end = res.end.bind(res);
    res.write = (chunk, ...rest) => { turns.push(counter.now); return write(chunk, ...rest); };
    res.end = (chunk, ...rest) => { turns.push(counter.now); counter.running = false; return end(chunk, ...rest); };
    sendJsonText(res, 200, answer);
  }, async (url) => {
    const r = await fetch(url);
    assert.equal(r.headers.get('content-length'), String(answer.length));
    assert.ok(Buffer.from(await r.arrayBuffer()).equals(answer));
  });
  assert.ok(turns.length > 10, `the answer left in ${turns.length} slices`);
  const shared = turns.filter((t, i) => i > 0 && t === turns[i - 1]).length;
  assert.equal(shared, 0, `${shared} of ${turns.length} slices were written in the same turn as the one before`);
});
