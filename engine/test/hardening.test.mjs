// What a hostile or careless caller on this machine, or a misbehaving upstream, can do to the
// engine: each case is the smallest input that once hurt it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { promises as fs } from 'node:fs';
import { startEngine, startFake, startFakeProvider, startKeyedEngine, api, json, sleep } from './helpers.mjs';
import { createRefusalCounter } from '../http/router.mjs';

function rawSocket(port) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => resolve(socket));
    socket.once('error', reject);
  });
}

test('a refused upload is answered at once and its connection closed, not read to the end', async () => {
  const engine = await startEngine();
  try {
    const socket = await rawSocket(engine.port);
    let answer = '';
    let closed = false;
    socket.on('data', (d) => { answer += d; });
    socket.on('error', () => {});
    socket.on('close', () => { closed = true; });
    const declared = 64 * 1024 * 1024;
    socket.write(`POST /api/crash-report HTTP/1.1\r\nHost: 127.0.0.1:${engine.port}\r\ncontent-type: application/json\r\ncontent-length: ${declared}\r\n\r\n`);
    const chunk = Buffer.alloc(64 * 1024, 0x20);
    let sent = 0;
    while (!closed && sent < declared) {
      const ok = socket.write(chunk);
      sent += chunk.length;
      if (!ok) await Promise.race([new Promise((r) => socket.once('drain', r)), sleep(200)]);
    }
    assert.ok(closed, 'the engine read the whole refused body');
    assert.ok(sent < declared / 4, `sent ${sent} bytes before the close`);
    assert.match(answer, /^HTTP\/1\.1 401/);
    assert.match(answer, /connection: close/i);
  } finally { await engine.close(); }
});

test('refused requests are summed up in one line, not logged one by one', () => {
  const lines = [];
  const counter = createRefusalCounter({ everyMs: 60000, write: (line) => lines.push(line) });
  for (let i = 0; i < 300; i++) counter.count(i % 3 ? 'token_required' : 'forbidden_origin');
  assert.deepEqual(lines, []);
  counter.flush();
  assert.deepEqual(lines, ['refused requests in the last minute: 100 forbidden_origin, 200 token_required']);
  counter.flush();
  assert.equal(lines.length, 1, 'nothing to say, nothing written');
});

test('bodies trickled byte by byte are cut at the deadline while health keeps answering', async () => {
  const engine = await startEngine({ bodyTimeoutMs: 600 });
  const sockets = [];
  try {
    for (let i = 0; i < 40; i++) {
      const s = await rawSocket(engine.port);
      s.on('error', () => {});
      s.closedAt = null;
      s.on('close', () => { s.closedAt = Date.now(); });
      s.write(`POST /api/telemetry/event HTTP/1.1\r\nHost: 127.0.0.1:${engine.port}\r\nx-typestead-token: ${engine.token}\r\ncontent-type: application/json\r\ncontent-length: 1000\r\n\r\n{`);
      sockets.push(s);
    }
    const trickle = setInterval(() => { for (const s of sockets) if (!s.closedAt) s.write(' '); }, 100);
    try {
      const health = await json(engine, '/api/health');
      assert.equal(health.status, 200);
      for (let i = 0; i < 100 && sockets.some((s) => !s.closedAt); i++) await sleep(100);
    } finally { clearInterval(trickle); }
    assert.ok(sockets.every((s) => s.closedAt), 'a trickled body kept its connection open');
    assert.equal((await json(engine, '/api/health')).status, 200);
  } finally {
    for (const s of sockets) s.destroy();
    await engine.close();
  }
});

test('an upstream font file past the cap is stopped while reading and answered with a clear error', async () => {
  let written = 0;
  const google = await startFake(async (req, res) => {
    if (req.url.startsWith('/css2')) {
      res.writeHead(200, { 'content-type': 'text/css' });
      res.end(`/* latin */\n@font-face { src: url(${google.url}/files/huge.ttf); }`);
      return;
    }
    res.writeHead(200, { 'content-type': 'font/ttf' }); // no length: only reading tells the size
    const chunk = Buffer.alloc(1024 * 1024, 1);
    chunk.writeUInt32BE(0x00010000, 0);
    while (!res.destroyed && written < 200 * 1024 * 1024) {
      written += chunk.length;
      if (!res.write(chunk)) await new Promise((r) => { res.once('drain', r); res.once('close', r); });
    }
    res.end();
  });
  const engine = await startEngine({ googleFontsCssUrl: `${google.url}/css2`, googleFontsFileOrigins: [google.url] });
  try {
    const r = await json(engine, '/api/google-fonts/blob?family=Chewy&variant=regular');
    assert.equal(r.status, 502);
    assert.equal(r.body.error, 'upstream_too_large');
    assert.match(r.body.message, /larger than 30 MB/);
    assert.ok(written < 64 * 1024 * 1024, `the upstream got to send ${written} bytes`);
  } finally { await engine.close(); await google.close(); }
});

test('a font file named on a host outside the configured origins is never fetched', async () => {
  const elsewhere = await startFake((req, res) => { res.writeHead(200); res.end('secret'); });
  const google = await startFake((req, res) => {
    res.writeHead(200, { 'content-type': 'text/css' });
    res.end(`@font-face { src: url(${elsewhere.url}/admin/file.ttf); }`);
  });
  const engine = await startEngine({ googleFontsCssUrl: `${google.url}/css2`, googleFontsFileOrigins: [google.url] });
  try {
    const r = await json(engine, '/api/google-fonts/blob?family=Chewy&variant=regular');
    assert.equal(r.body.error, 'font_unavailable');
    assert.match(r.body.message, /not a Google Fonts file address/);
    assert.equal(elsewhere.requests.length, 0);
  } finally { await engine.close(); await google.close(); await elsewhere.close(); }
});

test('a library with a family of too many styles is refused at once with a clear code', async () => {
  const engine = await startEngine();
  try {
    const library = Array.from({ length: 1001 }, (_, i) => ({ family: 'Many', style: `Style ${i}` }));
    const r = await json(engine, '/api/suggest', { body: { brief: 'x', library, model: 'google/gemini-2.5-flash' } });
    assert.equal(r.status, 413);
    assert.equal(r.body.code, 'too_many_styles');
    assert.match(r.body.message, /The family Many has more than 1000 styles/);
  } finally { await engine.close(); }
});

test('crash report action times are typed and cut like every other field', async () => {
  const engine = await startEngine();
  try {
    let deep = '1';
    for (let i = 0; i < 5000; i++) deep = `{"a":${deep}}`;
    const cases = [
      ['a number', '1765800000000', 1765800000000],
      ['a date text', '"2026-12-15T10:00:00Z"', '2026-12-15T10:00:00Z'],
      ['a 100 KB object', JSON.stringify({ junk: 'x'.repeat(100 * 1024) }), undefined],
      ['deep nesting', deep, undefined],
      ['a long text', JSON.stringify('9'.repeat(5000)), '9'.repeat(40)],
    ];
    for (const [name, ts, expected] of cases) {
      const r = await api(engine, '/api/crash-report', { body: `{"lastActions":[{"ts":${ts},"kind":"click"}]}` });
      assert.equal(r.status, 200, name);
    }
    const lines = (await fs.readFile(path.join(engine.dataDir, 'telemetry', 'crash-reports.jsonl'), 'utf8')).trim().split('\n').map((l) => JSON.parse(l));
    assert.deepEqual(lines.map((l) => l.lastActions[0].ts), cases.map((c) => c[2]));
    assert.ok(lines.every((l) => JSON.stringify(l).length < 4000));
  } finally { await engine.close(); }
});

test('the local model can be named in a file in the data folder, loopback addresses only', async () => {
  const local = await startFakeProvider({ mode: 'openai' });
  try {
    for (const [name, url, usable] of [['loopback', `${local.url}/v1`, true], ['another machine', 'http://192.0.2.7:8080/v1', false]]) {
      const dataDir = await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-local-'));
      await fs.writeFile(path.join(dataDir, 'local-model.json'), JSON.stringify({ url, name: 'llama-local' }));
      const engine = await startEngine({ dataDir });
      try {
        const status = await json(engine, '/api/models/status');
        assert.equal(status.body.local.state === 'ready', usable, name);
        if (!usable) continue;
        local.script({ text: 'Ready.', served: 'llama-local-q4' });
        const t = await json(engine, '/api/models/test', { body: { model: 'apple/on-device', live: true } });
        assert.equal(t.body.state, 'works');
        assert.equal(t.body.servedModel, 'apple/on-device', 'a local answer is the local model\'s');
        assert.equal(local.chatRequests().at(-1).body.model, 'llama-local');
      } finally { await engine.close(); }
    }
  } finally { await local.close(); }
});

test('a keyring that is slow once is asked again, and the saved key comes back', async () => {
  const dir = await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-keyring-'));
  const tool = path.join(dir, 'secret-tool');
  const marker = path.join(dir, 'asked-once');
  // The first lookup hangs past the engine's patience; later ones answer the stored key.
  await fs.writeFile(tool, `#!/bin/sh\nif [ "$1" = lookup ]; then\n  if [ ! -e ${marker} ]; then touch ${marker}; sleep 5; fi\n  printf 'sk-or-v1-fromkeyring0123456789abcdef'\nfi\n`, { mode: 0o755 });
  const engine = await startEngine({ keyring: 'auto', secretTool: tool, keyringTimeoutMs: 300 });
  try {
    const first = await json(engine, '/api/health');
    assert.equal(first.status, 200);
    let hasKey = first.body.hasKey;
    for (let i = 0; i < 20 && !hasKey; i++) hasKey = (await json(engine, '/api/health')).body.hasKey;
    assert.equal(hasKey, true, 'the key stayed lost after one slow answer');
    assert.equal((await json(engine, '/api/models/status')).body.key.masked, 'sk-o…cdef');
  } finally { await engine.close(); }
});

test('a client that leaves mid-upload costs one short log line, not an error with a stack', async () => {
  const { log } = await import('../log.mjs');
  const lines = [];
  const saved = { quiet: log.quiet, sink: log.sink };
  Object.assign(log, { quiet: false, sink: (_stream, line) => lines.push(line) });
  const engine = await startEngine();
  try {
    const socket = await rawSocket(engine.port);
    socket.on('error', () => {});
    socket.write(`POST /api/crash-report HTTP/1.1\r\nHost: 127.0.0.1:${engine.port}\r\nx-typestead-token: ${engine.token}\r\ncontent-type: application/json\r\ncontent-length: 100000\r\n\r\n{"kind":"cr`);
    await sleep(100);
    socket.destroy();
    for (let i = 0; i < 50 && !lines.some((l) => l.includes('/api/crash-report')); i++) await sleep(20);
    const about = lines.filter((l) => l.includes('/api/crash-report'));
    assert.ok(about.some((l) => / info POST \/api\/crash-report: the client left/.test(l)), about.join(''));
    assert.ok(!about.some((l) => / error /.test(l) || /\n\s+at /.test(l)), about.join(''));
  } finally {
    await engine.close();
    Object.assign(log, saved);
  }
});

test('a work thread that runs out of memory costs only its own request', async () => {
  const engine = await startEngine({ workHeapMb: 16 });
  try {
    // Five megabytes of tiny objects need far more than 16 MB of heap once parsed.
    const library = Array.from({ length: 150000 }, (_, i) => ({ family: `F${i}`, style: 'Regular' }));
    const heavy = await json(engine, '/api/suggest', { body: { brief: 'x', library, model: 'google/gemini-2.5-flash' } });
    assert.equal(heavy.status, 500);
    assert.equal(heavy.body.code, 'internal');
    const after = await json(engine, '/api/sketch-refine', { body: { letter: 'l', strokes: [{ size: 0.05, points: [{ x: 0.5, y: 0.1 }, { x: 0.5, y: 0.9 }] }], canvasSize: { w: 1, h: 1 } } });
    assert.equal(after.status, 200);
    assert.equal(after.body.paths.length, 1);
  } finally { await engine.close(); }
});

test('a caller that leaves while its work waits behind other work costs no model request, and the thread goes on', async () => {
  const { provider, engine, close } = await startKeyedEngine({ workThreads: 1 });
  try {
    // Two refinements of long strokes hold the only work thread for far longer than the plan's
    // caller stays (each takes a few hundred milliseconds of a fast processor).
    const strokes = Array.from({ length: 4 }, (_, k) => ({ size: 0.02, points: Array.from({ length: 5000 }, (_, i) => ({ x: Math.cos(i + k) * i / 5000, y: Math.sin(i + k) * i / 5000 })) }));
    const busy = [1, 2].map(() => json(engine, '/api/sketch-refine', { body: { letter: 'a', strokes, canvasSize: { w: 1, h: 1 } } }));
    await sleep(150);
    const plan = { model: 'google/gemini-2.5-flash', brief: { name: 'Poster', text: 'Make an A3 poster for the spring reading in two typefaces.' } };
    const leaving = new AbortController();
    const gone = api(engine, '/api/student/plan', { body: plan, signal: leaving.signal }).catch((err) => err.name);
    await sleep(50);
    leaving.abort();
    assert.equal(await gone, 'AbortError');
    for (const r of await Promise.all(busy)) assert.equal(r.status, 200);
    provider.script({ text: JSON.stringify({ title: 'Poster', steps: [{ title: 'Set up the page' }] }) });
    const stayed = await json(engine, '/api/student/plan', { body: plan });
    assert.equal(provider.chatRequests().length, 1, 'only the caller who stayed reached the model');
    assert.equal(stayed.status, 200);
    assert.equal(stayed.body.plan.steps[0].title, 'Set up the page');
  } finally { await close(); }
});
