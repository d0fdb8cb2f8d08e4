// The stage's own code in a bare page, so the benchmark can time its pieces next to what the
// browser does on its own: drawing images, analysing a wordmark's kerning, instancing.
import '../../web/node_modules/@fontsource/inter-tight/400.css';
import '../../web/node_modules/@fontsource/inter-tight/500.css';
import '../../web/node_modules/@fontsource/inter-tight/600.css';
import '../../web/node_modules/@fontsource/jetbrains-mono/400.css';
import { instanceVariableFont } from '../../web/kit/instancer';
import type { UiFont } from '../../web/library/uiFont';
import { renderComposition, renderSpecimen, renderSpecimen2Up, renderWordmarkExport } from '../../web/render';
import { canvasScale } from '../../web/render/canvas';
import { analyseText } from '../../web/stage/kerning/rules';
import { measurePairs, MEASURE_SIZE } from '../../web/stage/kerning/measure';

const FONT_URL = '/bench-fonts/inter';

const inter: UiFont = {
  id: '/bench/Inter.var.ttf#0',
  postscriptName: 'Inter-Regular',
  fullName: 'Inter Regular',
  family: 'Inter',
  style: 'Regular',
  source: 'user',
  format: 'ttf',
  axes: [
    { tag: 'wght', name: 'Weight', min: 100, max: 900, default: 400 },
    { tag: 'slnt', name: 'Slant', min: -10, max: 0, default: 0 },
  ],
  loadBlob: async () => (await fetch(FONT_URL)).blob(),
} as UiFont;

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

async function timed(runs: number, work: () => Promise<unknown> | unknown): Promise<number> {
  await work();
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    await work();
    times.push(performance.now() - t0);
  }
  return median(times);
}

/** The floor for an image: one fillText of its headline on a canvas of the same size, then a PNG. */
function headlineOnly(width: number, height: number, headline: string, family: string): Promise<Blob> {
  const scale = canvasScale();
  const canvas = document.createElement('canvas');
  canvas.width = Math.round(width * scale);
  canvas.height = Math.round(height * scale);
  const ctx = canvas.getContext('2d')!;
  ctx.scale(scale, scale);
  ctx.font = `120px ${family}`;
  ctx.fillText(headline, 40, height / 2);
  return new Promise((resolve, reject) => canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('no PNG'))), 'image/png'));
}

async function pngSize(blob: Blob): Promise<string> {
  const bitmap = await createImageBitmap(blob);
  return `${bitmap.width}×${bitmap.height}`;
}

const HEADLINE = 'The shape of language.';
const request = { font: inter, recipe: { tracking: 0.01, leading: 1.2, axis: { wght: 600 } }, headline: HEADLINE };

async function images(runs: number) {
  const face = new FontFace('BenchInter', await (await fetch(FONT_URL)).arrayBuffer());
  document.fonts.add(await face.load());
  const rows: { name: string; size: string; ours: number; reference: number; goal: number }[] = [];
  const cases: [string, number, number, number, () => Promise<Blob>][] = [
    ['wordmark', 2400, 600, 3, async () => (await renderWordmarkExport({ font: inter, text: 'design a typeface', axes: { wght: 600 } })).blob],
    ['specimen', 1080, 1350, 3, () => renderSpecimen(request)],
    ['2-up', 2160, 1350, 3, () => renderSpecimen2Up(request)],
    ['editorial poster', 1080, 1350, 3, () => renderComposition('poster', request)],
    ['magazine spread', 1080, 1350, 5, () => renderComposition('spread', request)],
    ['app screen', 1080, 1350, 3, () => renderComposition('screen', request)],
  ];
  for (const [name, width, height, goal, work] of cases) {
    const size = await pngSize(await work());
    const ours = await timed(runs, work);
    const [w, h] = size.split('×').map((n) => Number(n) / canvasScale());
    const reference = await timed(runs, () => headlineOnly(w || width, h || height, HEADLINE, 'BenchInter'));
    rows.push({ name, size, ours, reference, goal });
  }
  const kinds = ['poster', 'spread', 'screen'] as const;
  const ours = await timed(runs, async () => {
    for (const kind of kinds) await renderComposition(kind, request);
  });
  const reference = await timed(runs, async () => {
    for (let i = 0; i < kinds.length; i++) await headlineOnly(1080, 1350, HEADLINE, 'BenchInter');
  });
  rows.push({ name: 'three thumbnails', size: '3 × 2160×2700', ours, reference, goal: 3 });
  return rows;
}

/** Widths of single characters laid out the way the kerning measure lays out text. */
function measureSingles(family: string, chars: string[]): number[] {
  const host = document.createElement('div');
  host.style.cssText = `position:absolute;left:-100000px;top:0;visibility:hidden;white-space:pre;font-size:${MEASURE_SIZE}px;font-family:${family}, sans-serif`;
  document.body.appendChild(host);
  const spans = chars.map((c) => {
    const el = document.createElement('span');
    el.textContent = c;
    return el;
  });
  host.replaceChildren(...spans.flatMap((el) => [el, document.createElement('br')]));
  const widths = spans.map((el) => el.getBoundingClientRect().width);
  host.remove();
  return widths;
}

async function analysis(runs: number) {
  const face = new FontFace('BenchInter', await (await fetch(FONT_URL)).arrayBuffer());
  document.fonts.add(await face.load());
  // 60 characters, dense with pairs the helper looks at.
  const text = 'AVATAR Today, LYNX Vow. WAVY yacht Type, PAVE the Toy away .'.slice(0, 60);
  const family = '"BenchInter"';
  const chars = Array.from(text);
  let findings = 0;
  const ours = await timed(runs, () => {
    findings = analyseText(text, (pairs) => measurePairs(family, pairs)).length;
  });
  const reference = await timed(runs, () => measureSingles(family, chars));
  return { chars: chars.length, findings, ours, reference };
}

async function instancer(runs: number, axes: Record<string, number>) {
  const bytes = new Uint8Array(await (await fetch(FONT_URL)).arrayBuffer());
  return timed(runs, () => instanceVariableFont(bytes, axes));
}

/** The reference for dragging a weight slider: a range input driving a span's variation settings. */
async function sliderPage() {
  const face = new FontFace('BenchInter', await (await fetch(FONT_URL)).arrayBuffer(), { weight: '100 900' });
  document.fonts.add(await face.load());
  const span = document.createElement('span');
  span.textContent = 'design a typeface';
  span.style.cssText = 'font-family:"BenchInter";font-size:96px';
  const input = document.createElement('input');
  input.type = 'range';
  input.min = '100';
  input.max = '900';
  input.step = '1';
  input.className = 'bench-slider';
  input.addEventListener('input', () => {
    span.style.fontVariationSettings = `"wght" ${input.value}`;
  });
  document.body.append(span, input);
}

Object.assign(window, { __stageBench: { images, analysis, instancer, sliderPage } });
document.body.dataset.ready = 'yes';
