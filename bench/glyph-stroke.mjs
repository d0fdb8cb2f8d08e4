// Stroke latency in the glyph editor, from a pointer move to the frame that paints it, with a proof
// build in flight, beside a blank canvas page that paints the same segments (the floor). Also the
// stored bytes per hand-drawn letter.
//
// Latency is measured in the page: a pointer event's timeStamp to just after the next animation
// frame's paint (a message posted from requestAnimationFrame runs once the frame is done).
// Both pages get the same moves at the same pace from CDP; the studio page has just had a stroke
// lifted, so its proof font is being built in the worker while the measured stroke is drawn.
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { WEB, launchChromium, startEngine, startPreview } from '../e2e/browser/harness.mjs';

const ROUNDS = 6;
const MOVES = 60;
const PACE_MS = 16;

const build = spawnSync(join(WEB, 'node_modules', '.bin', 'vite'), ['build', '--logLevel', 'warn'], { cwd: WEB, stdio: 'inherit' });
if (build.status !== 0) process.exit(build.status ?? 1);

/** Installed in both pages: pointer-move timestamps, answered with the paint that followed. */
function installProbe() {
  const samples = [];
  const pending = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const now = performance.now();
    for (const t of pending.splice(0)) samples.push(now - t);
  };
  let armed = false;
  window.addEventListener(
    'pointermove',
    (e) => {
      if (!e.buttons) return;
      pending.push(e.timeStamp);
      if (armed) return;
      armed = true;
      requestAnimationFrame(() => {
        armed = false;
        channel.port2.postMessage(0);
      });
    },
    true,
  );
  window.__strokeLatency = { take: () => samples.splice(0) };
}

/** The floor: a canvas that paints each new segment of the pen, once per frame. */
const BLANK = `<!doctype html><html><body style="margin:0"><canvas id="c" style="width:100vw;height:100vh;display:block;touch-action:none"></canvas><script>
const c = document.getElementById('c');
const dpr = window.devicePixelRatio || 1;
c.width = innerWidth * dpr; c.height = innerHeight * dpr;
const ctx = c.getContext('2d');
ctx.scale(dpr, dpr); ctx.lineCap = 'round'; ctx.lineJoin = 'round'; ctx.lineWidth = 8;
let pts = null, frame = 0;
const paint = () => { frame = 0; if (!pts || pts.length < 2) return; ctx.beginPath(); ctx.moveTo(pts[0].x, pts[0].y); for (const p of pts.slice(1)) ctx.lineTo(p.x, p.y); ctx.stroke(); pts = [pts[pts.length - 1]]; };
c.addEventListener('pointerdown', (e) => { c.setPointerCapture(e.pointerId); pts = [{ x: e.offsetX, y: e.offsetY }]; });
c.addEventListener('pointermove', (e) => { if (!pts) return; for (const ev of e.getCoalescedEvents?.() ?? [e]) pts.push({ x: ev.offsetX, y: ev.offsetY }); if (!frame) frame = requestAnimationFrame(paint); });
c.addEventListener('pointerup', () => { pts = null; });
</script></body></html>`;

async function stroke(page, box, round) {
  const x0 = box.x + box.width * (0.25 + 0.08 * (round % 6));
  const y0 = box.y + box.height * 0.2;
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  for (let i = 1; i <= MOVES; i++) {
    await page.mouse.move(x0 + Math.sin(i / 6) * box.width * 0.05, y0 + (i / MOVES) * box.height * 0.6);
    await new Promise((r) => setTimeout(r, PACE_MS));
  }
  await page.mouse.up();
}

const percentile = (v, p) => {
  const s = [...v].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};

async function measureStudio(context) {
  const page = await context.newPage();
  await page.addInitScript(installProbe);
  await page.goto('http://127.0.0.1:5175/#/color');
  await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  await page.getByRole('button', { name: 'skip' }).click();
  // Every run starts from a fresh design: the last run's hand-drawn o is not carried over.
  await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('typestead.glyph-')).forEach((k) => localStorage.removeItem(k)));
  await page.getByRole('button', { name: 'glyphs' }).click();
  const editor = page.getByRole('dialog', { name: 'Glyph editor' });
  await editor.getByRole('button', { name: 'by hand' }).click();
  await editor.getByRole('button', { name: 'o', exact: true }).click();
  await editor.getByRole('button', { name: 'from the dials · start blank' }).click();
  const box = await page.locator('canvas.sketch-canvas').boundingBox();
  const samples = [];
  const face = () => page.locator('.glyph-proof').getAttribute('data-proof-face');
  let landed = 0;
  for (let round = 0; round < ROUNDS; round++) {
    // The last stroke's pointer-up starts a proof build 280 ms later; draw while it runs.
    await page.waitForTimeout(320);
    await page.evaluate(() => window.__strokeLatency.take());
    const before = await face();
    await stroke(page, box, round);
    samples.push(...(await page.evaluate(() => window.__strokeLatency.take())));
    if ((await face()) !== before) landed++;
  }
  const stored = await page.evaluate(() => {
    const strokes = JSON.parse(localStorage.getItem('typestead.glyph-strokes.__unbound') ?? '{}');
    return { bytes: new TextEncoder().encode(JSON.stringify(strokes.o ?? [])).length, strokes: (strokes.o ?? []).length };
  });
  await page.close();
  return { samples, stored, landed };
}

async function measureBlank(context) {
  const page = await context.newPage();
  await page.setContent(BLANK);
  await page.evaluate(installProbe);
  const box = await page.locator('#c').boundingBox();
  const square = { x: box.x + box.width * 0.2, y: box.y + box.height * 0.1, width: box.height * 0.8, height: box.height * 0.8 };
  const samples = [];
  for (let round = 0; round < ROUNDS; round++) {
    await page.waitForTimeout(320);
    await page.evaluate(() => window.__strokeLatency.take());
    await stroke(page, square, round);
    samples.push(...(await page.evaluate(() => window.__strokeLatency.take())));
  }
  await page.close();
  return { samples };
}

const engine = await startEngine();
const preview = await startPreview(engine);
let chromium = null;
try {
  // Alternate so that load on the machine falls on both sides alike; each run in a fresh browser
  // profile, so the studio opens on the same unbound design every time.
  const studio = [];
  const blank = [];
  let stored = null;
  let landed = 0;
  for (let run = 0; run < 2; run++) {
    chromium = await launchChromium();
    blank.push(...(await measureBlank(chromium.context)).samples);
    const s = await measureStudio(chromium.context);
    studio.push(...s.samples);
    stored = s.stored;
    landed += s.landed;
    await chromium.close();
    chromium = null;
  }
  const row = (name, v, ref) => `${name.padEnd(26)}${v.toFixed(1).padStart(9)} ms${ref.toFixed(1).padStart(12)} ms${(v / ref).toFixed(2).padStart(9)}×`;
  console.log(`${''.padEnd(26)}${'studio'.padStart(12)}${'blank canvas'.padStart(15)}${'ratio'.padStart(10)}`);
  console.log(row('move → painted, median', percentile(studio, 50), percentile(blank, 50)));
  console.log(row('move → painted, p95', percentile(studio, 95), percentile(blank, 95)));
  console.log(`samples: ${studio.length} studio, ${blank.length} blank; a proof face landed during ${landed} of ${2 * ROUNDS} measured strokes; goal: p95 ratio at most 1.25×`);
  console.log(`stored bytes per hand-drawn letter: ${stored.bytes} for ${stored.strokes} strokes of ${MOVES + 1} pointer positions each`);
} finally {
  await chromium?.close();
  await preview.close();
  await engine.close();
}
