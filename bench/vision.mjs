// The vision chat in Chromium, each figure beside a reference measured in the same run:
//
//   token to paint   the fake provider writes a token → the chat shows it on screen, against the
//                    same stream read by a bare fetch reader in the same page, through the same
//                    engine (the floor: bytes arriving in JavaScript)
//   lag growth       the same, for the last tokens of a 200 tokens/s answer against its first ones
//   frame time       animation frames while 2,000 tokens stream into a thread of 100 messages,
//                    against the frames while the bare reader reads the same stream
//   main thread      the page's busy time (tasks, of which script and layout) over the same
//                    stream: unlike frame times, it does not depend on what else the machine runs
//   picture          reduceImage on a 6000×4000 photo and a 1400×12000 screenshot, against
//                    createImageBitmap with resize plus OffscreenCanvas.convertToBlob
//
// Needs port 5175 (the preview server), like the browser tests.
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { extname, join } from 'node:path';
import { WEB, launchChromium, startEngine, startPreview } from '../e2e/browser/harness.mjs';
import { installFakeShell } from '../e2e/browser/fakeShell.mjs';

const require = createRequire(join(WEB, 'package.json'));
const KEY = 'sk-or-v1-bench0key0000000000000000000000000005678';
const RUNS = 3;

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];
const ms = (x) => `${x.toFixed(1)} ms`;

function buildPage() {
  const r = spawnSync(join(WEB, 'node_modules', '.bin', 'vite'), ['build', '--logLevel', 'warn'], { cwd: WEB, stdio: 'inherit' });
  if (r.status !== 0) throw new Error('the page did not build');
}

/** Tokens that name themselves, so a page can tell which ones it has: "t0000 t0001 …". */
const tokens = (n) => Array.from({ length: n }, (_, i) => `t${String(i).padStart(4, '0')} `);

/** A stored thread of `count` messages, as the chat keeps its sessions. */
function storedThread(count) {
  const now = Date.now() - 3600_000;
  const words = 'The serif carries the long paragraphs while the grotesque sets the headings at a larger size. ';
  const messages = Array.from({ length: count }, (_, i) =>
    i % 2 === 0
      ? { id: `u-${now + i * 10}`, role: 'user', text: `Brief ${i}: ${words}`, intent: 'read', timestamp: now + i * 10 }
      : { id: `a-${now + i * 10}`, role: 'agent', text: words.repeat(6), streaming: false, picks: [], modelRequested: 'google/gemini-2.5-flash', servedModel: 'google/gemini-2.5-flash', answeredAt: now + i * 10, source: 'agent' },
  );
  return [{ id: 'bench-session', name: 'bench', autoBlurb: 'bench', createdAt: now, lastUpdatedAt: now, messages }];
}

/**
 * Runs in the page: stamps each token when the chat puts it into the document, and every frame's
 * gap. The chat writes its text inside an animation frame, so what it writes is painted in that
 * same frame; a watcher on frames instead would see it one frame late.
 */
function watchPaints() {
  const state = { painted: [], gaps: [], last: performance.now(), on: true };
  window.__paints = state;
  const stamp = () => {
    const shown = [...document.querySelectorAll('[data-testid="answer-text"]')].at(-1)?.textContent ?? '';
    const tail = shown.slice(-16).match(/t(\d{4})\s*▍?$/);
    const at = performance.timeOrigin + performance.now();
    if (tail) for (let i = state.painted.length; i <= Number(tail[1]); i++) state.painted[i] = at;
  };
  const observer = new MutationObserver(stamp);
  observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  const step = (now) => {
    if (!state.on) return observer.disconnect();
    state.gaps.push(now - state.last);
    state.last = now;
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}

/** The page's main-thread time so far, in ms, from Chromium's own counters. */
async function busyTime(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  const of = (name) => 1000 * (metrics.find((m) => m.name === name)?.value ?? 0);
  return { task: of('TaskDuration'), script: of('ScriptDuration'), layout: of('LayoutDuration') + of('RecalcStyleDuration') };
}
const spent = (a, b) => ({ task: b.task - a.task, script: b.script - a.script, layout: b.layout - a.layout });

/** Runs in the page: reads the same request as the chat with a bare fetch reader. */
async function bareRead({ url, headers, body }) {
  const arrived = [];
  const gaps = [];
  let last = performance.now();
  let on = true;
  const frame = (now) => {
    if (!on) return;
    gaps.push(now - last);
    last = now;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  const res = await fetch(url, { method: 'POST', headers, body });
  const reader = res.body.getReader();
  const decoder = new TextDecoder();
  let tail = '';
  for (;;) {
    const { value, done } = await reader.read();
    if (done) break;
    const at = performance.timeOrigin + performance.now();
    tail = (tail + decoder.decode(value, { stream: true })).slice(-4096);
    const found = [...tail.matchAll(/t(\d{4}) /g)].at(-1);
    if (found) for (let i = arrived.length; i <= Number(found[1]); i++) arrived[i] = at;
  }
  on = false;
  return { arrived, gaps };
}

async function streamingFigures(engine) {
  const chromium = await launchChromium();
  const { provider } = engine;
  try {
    const results = [];
    for (let run = 0; run < RUNS; run++) {
      for (const [label, count, thread] of [
        ['latency', 400, 0],
        ['frames', 2000, 100],
      ]) {
        const page = await chromium.context.newPage();
        await page.addInitScript((sessions) => {
          localStorage.setItem('typestead.coach.v2', 'done');
          {
            localStorage.setItem('typestead.vision-chat.sessions.v1', JSON.stringify(sessions));
            localStorage.setItem('typestead.vision-chat.current', 'bench-session');
          }
        }, storedThread(thread));
        await page.addInitScript(installFakeShell, { enginePort: Number(new URL(engine.url).port), token: engine.token, records: [], files: {}, launchLinks: [] });
        await page.goto('http://127.0.0.1:5175/#/color');
        await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
        await page.getByRole('button', { name: /002\s*vision/ }).first().click();
        await page.getByTestId('model-status').first().filter({ hasNotText: 'Checking models…' }).waitFor();

        let sent = null;
        page.on('request', (r) => {
          if (r.url().endsWith('/api/suggest')) sent = { url: r.url(), headers: r.headers(), body: r.postData() };
        });
        // 200 tokens a second; the first after a pause so the page is idle when it arrives.
        const plan = { tokens: tokens(count), delayMs: 5, firstTokenDelayMs: 300 };
        provider.reset();
        provider.script(plan);
        await page.evaluate(watchPaints);
        const cdp = await page.context().newCDPSession(page);
        await cdp.send('Performance.enable');
        await page.getByLabel('your brief').fill(`bench brief ${run}`);
        const oursFrom = await busyTime(cdp);
        await page.getByRole('button', { name: 'send →' }).click();
        await page.waitForFunction((n) => (window.__paints.painted.length >= n), count, { timeout: 120000, polling: 200 });
        const oursBusy = spent(oursFrom, await busyTime(cdp));
        const ours = await page.evaluate(() => {
          window.__paints.on = false;
          return window.__paints;
        });
        const oursWritten = provider.requests.filter((r) => r.url.endsWith('/chat/completions')).at(-1).written;

        provider.reset();
        provider.script(plan);
        const headers = Object.fromEntries(Object.entries(sent.headers).filter(([k]) => k === 'content-type' || k.startsWith('x-typestead')));
        const bareFrom = await busyTime(cdp);
        const bare = await page.evaluate(bareRead, { url: sent.url, headers, body: sent.body });
        const bareBusy = spent(bareFrom, await busyTime(cdp));
        const bareWritten = provider.requests.filter((r) => r.url.endsWith('/chat/completions')).at(-1).written;
        await page.close();

        const lag = (times, written) => times.map((t, i) => t - written[i]);
        results.push({
          label,
          ours: lag(ours.painted, oursWritten),
          bare: lag(bare.arrived, bareWritten),
          oursGaps: ours.gaps.slice(5),
          bareGaps: bare.gaps.slice(5),
          oursBusy,
          bareBusy,
        });
      }
    }
    return results;
  } finally {
    await chromium.close();
  }
}

// The picture bench page: reduceImage itself, and the floor, built by the same Vite.
async function buildPicturePage() {
  const root = join(WEB, 'node_modules', '.cache', 'bench-vision');
  rmSync(root, { recursive: true, force: true });
  mkdirSync(root, { recursive: true });
  writeFileSync(join(root, 'index.html'), '<!doctype html><html><body><script type="module" src="/main.ts"></script></body></html>');
  writeFileSync(
    join(root, 'main.ts'),
    `import { reduceImage } from ${JSON.stringify(join(WEB, 'bridge', 'capture.ts'))};
async function floor(blob: Blob, side: number) {
  const probe = await createImageBitmap(blob);
  const scale = Math.min(1, side / Math.max(probe.width, probe.height));
  const width = Math.round(probe.width * scale), height = Math.round(probe.height * scale);
  probe.close();
  const bitmap = await createImageBitmap(blob, { resizeWidth: width, resizeHeight: height, resizeQuality: 'high' });
  const canvas = new OffscreenCanvas(width, height);
  canvas.getContext('2d')!.drawImage(bitmap, 0, 0);
  bitmap.close();
  return canvas.convertToBlob({ type: 'image/jpeg', quality: 0.82 });
}
(window as any).bench = { reduceImage, floor };
`,
  );
  const { build } = await import(require.resolve('vite'));
  await build({ root, logLevel: 'warn', build: { outDir: join(root, 'dist'), emptyOutDir: true } });
  return join(root, 'dist');
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
function serve(dir) {
  return new Promise((resolve) => {
    const server = createServer((req, res) => {
      const path = join(dir, decodeURIComponent(new URL(req.url, 'http://x').pathname));
      const file = existsSync(path) && statSync(path).isFile() ? path : join(dir, 'index.html');
      res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
      res.end(readFileSync(file));
    });
    server.listen(0, '127.0.0.1', () => resolve({ url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() }));
  });
}

/** Runs in the page: makes the picture, then times reduceImage and the floor on it, alternately. */
async function timePictures({ width, height, kind, runs }) {
  const canvas = new OffscreenCanvas(width, height);
  const ctx = canvas.getContext('2d');
  if (kind === 'photo') {
    const g = ctx.createLinearGradient(0, 0, width, height);
    g.addColorStop(0, '#2b4a6f');
    g.addColorStop(1, '#e8c39e');
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, width, height);
    for (let i = 0; i < 4000; i++) {
      ctx.fillStyle = `hsl(${(i * 37) % 360} 40% ${30 + (i % 50)}%)`;
      ctx.beginPath();
      ctx.arc((i * 7919) % width, (i * 104729) % height, 10 + (i % 90), 0, Math.PI * 2);
      ctx.fill();
    }
  } else {
    ctx.fillStyle = '#f8f4ec';
    ctx.fillRect(0, 0, width, height);
    ctx.fillStyle = '#111';
    ctx.font = '16px sans-serif';
    for (let y = 24; y < height; y += 22) ctx.fillText(`Line ${y / 22}: the quick brown fox jumps over the lazy dog, 0123456789`, 24, y);
  }
  const blob = await canvas.convertToBlob({ type: kind === 'photo' ? 'image/jpeg' : 'image/png', quality: 0.9 });
  const dataUrl = await new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.readAsDataURL(blob);
  });
  const ours = [];
  const floor = [];
  let size = null;
  for (let i = 0; i < runs; i++) {
    let t0 = performance.now();
    const reduced = await window.bench.reduceImage(dataUrl);
    ours.push(performance.now() - t0);
    size = [reduced.width, reduced.height];
    t0 = performance.now();
    await window.bench.floor(blob, 1600);
    floor.push(performance.now() - t0);
  }
  return { ours, floor, size };
}

async function pictureFigures() {
  const dir = await buildPicturePage();
  const server = await serve(dir);
  const chromium = await launchChromium();
  try {
    const page = await chromium.context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.bench);
    return {
      photo: await page.evaluate(timePictures, { width: 6000, height: 4000, kind: 'photo', runs: 5 }),
      screenshot: await page.evaluate(timePictures, { width: 1400, height: 12000, kind: 'screenshot', runs: 5 }),
    };
  } finally {
    await chromium.close();
    server.close();
  }
}

function row(name, ours, ref) {
  const ratio = ref > 0 ? ours / ref : NaN;
  console.log(`${name.padEnd(40)}${ms(ours).padStart(12)}${ms(ref).padStart(12)}${ratio.toFixed(2).padStart(8)}x`);
}

buildPage();
const engine = await startEngine();
let preview;
try {
  await fetch(`${engine.url}/api/settings/model-key`, { method: 'POST', headers: { 'content-type': 'application/json', 'x-typestead-token': engine.token }, body: JSON.stringify({ key: KEY }) });
  preview = await startPreview(engine);
  const streams = await streamingFigures(engine);
  const pictures = await pictureFigures();

  const pick = (label) => streams.filter((r) => r.label === label);
  const latency = pick('latency');
  const frames = pick('frames');
  const all = (rs, key) => rs.flatMap((r) => r[key]);
  const firstLast = (rs, key, which) => rs.flatMap((r) => (which === 'first' ? r[key].slice(0, 50) : r[key].slice(-50)));

  console.log(`vision chat, ${RUNS} runs each (reference: a bare fetch reader in the same page, through the same engine; createImageBitmap + convertToBlob for pictures)`);
  console.log(`${'measure'.padEnd(40)}${'typestead'.padStart(12)}${'reference'.padStart(12)}${'ratio'.padStart(9)}`);
  row('token write → on screen, median', median(all(latency, 'ours')), median(all(latency, 'bare')));
  row('token write → on screen, p95', p95(all(latency, 'ours')), p95(all(latency, 'bare')));
  row('first 50 tokens at 200/s, median', median(firstLast(latency, 'ours', 'first')), median(firstLast(latency, 'bare', 'first')));
  row('last 50 tokens at 200/s, median', median(firstLast(latency, 'ours', 'last')), median(firstLast(latency, 'bare', 'last')));
  row('2,000 tokens, 100 messages: lag median', median(all(frames, 'ours')), median(all(frames, 'bare')));
  row('2,000 tokens, 100 messages: frame median', median(all(frames, 'oursGaps')), median(all(frames, 'bareGaps')));
  row('2,000 tokens, 100 messages: frame p95', p95(all(frames, 'oursGaps')), p95(all(frames, 'bareGaps')));
  for (const part of ['task', 'script', 'layout']) {
    row(`2,000 tokens, 100 messages: busy ${part}`, median(frames.map((r) => r.oursBusy[part])), median(frames.map((r) => r.bareBusy[part])));
  }
  row(`photo 6000×4000 → ${pictures.photo.size.join('×')}, median`, median(pictures.photo.ours), median(pictures.photo.floor));
  row(`screenshot 1400×12000 → ${pictures.screenshot.size.join('×')}, median`, median(pictures.screenshot.ours), median(pictures.screenshot.floor));
  const added = median(all(latency, 'ours')) - median(all(latency, 'bare'));
  console.log(`added by the chat over the bare reader: ${ms(added)} median (one frame is 16.7 ms)`);
} finally {
  await preview?.close();
  await engine.close();
}
