// Frame times while the colour lab's picker is dragged with a real pointer in Chromium, next to a
// page holding react-colorful's picker alone, built and served the same way (the floor: the
// picker's own cost). Every pointer move of the drag recolours the hero proofs, the facts, the
// relationships and the verdicts in the lab. Goal: the lab's frames at most 1.5× the floor's.
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { WEB, launchChromium } from '../e2e/browser/harness.mjs';
import { buildPage, serve } from './pages.mjs';

const RUNS = 3;
const MOVES = 120;
const require = createRequire(join(WEB, 'package.json'));

async function buildPickerPage() {
  const root = join(WEB, 'node_modules', '.cache', 'bench-picker');
  rmSync(root, { recursive: true, force: true });
  mkdirSync(root, { recursive: true });
  writeFileSync(join(root, 'index.html'), '<!doctype html><html><body><div id="root"></div><script type="module" src="/main.jsx"></script></body></html>');
  writeFileSync(
    join(root, 'main.jsx'),
    `import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { HexColorPicker } from 'react-colorful';
function Alone() {
  const [color, setColor] = useState('#ee4d3a');
  return <main className="frame"><HexColorPicker color={color} onChange={setColor} /></main>;
}
createRoot(document.getElementById('root')).render(<Alone />);
`,
  );
  const { build } = await import(require.resolve('vite'));
  const react = (await import(require.resolve('@vitejs/plugin-react'))).default;
  await build({ root, logLevel: 'warn', plugins: [react()], build: { outDir: join(root, 'dist'), emptyOutDir: true } });
  return join(root, 'dist');
}

/** Drags across the picker's saturation field in small real pointer moves; answers frame gaps. */
async function drag(page) {
  const field = page.locator('.react-colorful__saturation').first();
  await field.waitFor();
  const box = await field.boundingBox();
  await page.evaluate(() => {
    window.__gaps = [];
    let last = performance.now();
    const step = (now) => {
      window.__gaps.push(now - last);
      last = now;
      if (!window.__stop) requestAnimationFrame(step);
    };
    window.__stop = false;
    requestAnimationFrame(step);
  });
  await page.mouse.move(box.x + 4, box.y + 4);
  await page.mouse.down();
  for (let i = 0; i < MOVES; i++) {
    const t = i / (MOVES - 1);
    await page.mouse.move(box.x + 4 + t * (box.width - 8), box.y + 4 + (0.5 - 0.5 * Math.cos(t * 6 * Math.PI)) * (box.height - 8));
  }
  await page.mouse.up();
  const gaps = await page.evaluate(() => {
    window.__stop = true;
    return window.__gaps.slice(2);
  });
  gaps.sort((a, b) => a - b);
  return { mean: gaps.reduce((s, g) => s + g, 0) / gaps.length, p95: gaps[Math.floor(gaps.length * 0.95)] };
}

async function measure(context, url) {
  const results = [];
  for (let run = 0; run < RUNS; run++) {
    const page = await context.newPage();
    await page.goto(url);
    results.push(await drag(page));
    await page.close();
  }
  const median = (key) => results.map((r) => r[key]).sort((a, b) => a - b)[Math.floor(RUNS / 2)];
  return { mean: median('mean'), p95: median('p95') };
}

const app = await serve(buildPage());
const alone = await serve(await buildPickerPage());
const browser = await launchChromium();
try {
  const ours = await measure(browser.context, `${app.url}/#/color`);
  const floor = await measure(browser.context, alone.url);
  const line = (name, r) => `  ${name.padEnd(22)} mean ${r.mean.toFixed(1).padStart(6)} ms   p95 ${r.p95.toFixed(1).padStart(6)} ms`;
  console.log(`picker drag, ${MOVES} pointer moves, median of ${RUNS} runs (frame gaps)`);
  console.log(line('colour lab', ours));
  console.log(line('react-colorful alone', floor));
  console.log(`  lab ÷ alone: mean ${(ours.mean / floor.mean).toFixed(2)}×, p95 ${(ours.p95 / floor.p95).toFixed(2)}× (goal ≤ 1.5×)`);
} finally {
  await browser.close();
  app.close();
  alone.close();
}
