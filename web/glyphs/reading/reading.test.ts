// The typeface reader on real faces from Debian's font packages, judged by an independent
// fontTools measurement run at test time (BoundsPen heights, PointInsidePen runs) and by HarfBuzz
// for the kerning. Bad files must end in a "failed" reading with a reason, never a throw.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, describe, expect, it } from 'vitest';
import { missingJudges, python, shape } from '../../kit/fixtures/fontJudges';
import { supportedLetters } from '../letters';
import { seedParamsFromTypeface } from '../letters/seed';
import { measureFont, measurementSummary, readTypefaceBytes, type SourceTypeface } from '.';

const here = dirname(fileURLToPath(import.meta.url));
const FONTS = '/usr/share/fonts';

interface Judged {
  italicAngle: number;
  capHeight: number;
  xHeight: number;
  stem: number;
  contrast?: number;
  stress?: number;
}

interface Face {
  name: string;
  path: string;
  serif: 'none' | 'serif' | 'slab';
  licence: string;
  italic?: boolean;
}

const FACES: Face[] = [
  { name: 'DejaVu Sans', path: 'truetype/dejavu/DejaVuSans.ttf', serif: 'none', licence: 'other' },
  { name: 'DejaVu Sans Oblique', path: 'truetype/dejavu/DejaVuSans-Oblique.ttf', serif: 'none', licence: 'other', italic: true },
  { name: 'Liberation Serif', path: 'truetype/liberation2/LiberationSerif-Regular.ttf', serif: 'serif', licence: 'ofl' },
  { name: 'Liberation Serif Italic', path: 'truetype/liberation2/LiberationSerif-Italic.ttf', serif: 'serif', licence: 'ofl', italic: true },
  { name: 'Inter Regular', path: 'opentype/inter/Inter-Regular.otf', serif: 'none', licence: 'ofl' },
  { name: 'Inter Bold', path: 'opentype/inter/Inter-Bold.otf', serif: 'none', licence: 'ofl' },
  { name: 'EB Garamond 12', path: 'opentype/ebgaramond/EBGaramond12-Regular.otf', serif: 'serif', licence: 'ofl' },
  { name: 'Roboto Slab', path: 'opentype/roboto/slab/RobotoSlab-Regular.otf', serif: 'slab', licence: 'apache' },
];

const missingTools = missingJudges(['hb-shape']);
const faceMissing = FACES.filter((f) => !existsSync(join(FONTS, f.path))).map((f) => f.name);
const skip = missingTools.length > 0 || faceMissing.length > 0;
const title = skip
  ? `typeface reading (SKIPPED: missing ${[...missingTools, ...faceMissing].join(', ')}; run make bootstrap)`
  : 'typeface reading on real faces';

function judgeFace(path: string): Judged {
  return JSON.parse(execFileSync(python!, [join(here, 'fixtures/measureJudge.py'), path], { encoding: 'utf8' }));
}

const within = (actual: number | undefined, expected: number, fraction: number) => {
  expect(actual).toBeDefined();
  expect(Math.abs(actual! - expected)).toBeLessThanOrEqual(Math.abs(expected) * fraction);
};

async function read(path: string, family = 'Face'): Promise<SourceTypeface> {
  const outcome = await readTypefaceBytes(readFileSync(path), family, supportedLetters());
  if (outcome.state !== 'ready') throw new Error(outcome.reason);
  return outcome.source;
}

describe.skipIf(skip)(title, () => {
  const work = mkdtempSync(join(tmpdir(), 'reading-'));
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  describe.each(FACES)('$name', (face) => {
    const path = join(FONTS, face.path);
    it('measures what fontTools measures', { timeout: 60_000 }, async () => {
      const judged = judgeFace(path);
      const { reading } = await read(path, face.name);
      within(reading.capHeight, judged.capHeight, 0.01);
      within(reading.xHeight, judged.xHeight, 0.01);
      within(reading.stem, judged.stem, 0.06);
      within(reading.contrast, judged.contrast!, 0.15);
      expect(Math.abs(reading.stress! - judged.stress!)).toBeLessThanOrEqual(6);
      expect(reading.serif).toBe(face.serif);
      if (face.italic) expect(Math.abs(reading.slant! + judged.italicAngle)).toBeLessThanOrEqual(1);
      else expect(reading.slant).toBe(0);
    });

    it('reads its letters, licence and kerning', async () => {
      const source = await read(path, face.name);
      expect(source.license.kind).toBe(face.licence);
      // The H's top is the cap line, 0.64 above the baseline at 0.78; serifs may dip a little below it.
      const H = source.letters.H.outline.flat();
      expect(Math.min(...H.map((p) => p.y))).toBeCloseTo(0.14, 3);
      expect(Math.abs(Math.max(...H.map((p) => p.y)) - 0.78)).toBeLessThan(0.01);
      for (const letter of Object.values(source.letters)) {
        expect(letter.x0).toBeCloseTo(0.5 - letter.adv / 2, 9);
        for (const node of letter.outline.flat()) expect(Number.isFinite(node.x) && Number.isFinite(node.y)).toBe(true);
      }
      // Kerning agrees with HarfBuzz (kern on minus kern off) on the pairs the face kerns most.
      const strongest = Object.entries(source.kern)
        .filter(([pair]) => /^[A-Za-z]{2}$/.test(pair))
        .sort((a, b) => Math.abs(b[1]) - Math.abs(a[1]))
        .slice(0, 6);
      expect(strongest.length).toBeGreaterThan(0);
      for (const [pair, value] of strongest) {
        const on = shape(path, pair);
        const off = shape(path, pair, { features: '-kern' });
        const hbKern = on[0].ax - off[0].ax;
        expect(Math.abs(value / source.scale - hbKern), pair).toBeLessThanOrEqual(1);
      }
    });
  });

  it('gives EB Garamond its whole licence text, cut only for display', async () => {
    const source = await read(join(FONTS, 'opentype/ebgaramond/EBGaramond12-Regular.otf'), 'EB Garamond');
    expect(source.license.kind).toBe('ofl');
    expect(source.license.text.length).toBeGreaterThan(400);
  });

  it('seeds the dials from the measurement and says which were measured', async () => {
    const bytes = readFileSync(join(FONTS, 'truetype/liberation2/LiberationSerif-Regular.ttf'));
    const seed = await seedParamsFromTypeface({ classification: 'serif', loadBlob: async () => bytes }, null, measureFont);
    expect(seed.measured).toEqual(expect.arrayContaining(['x-height', 'weight', 'contrast', 'serifs', 'width']));
    expect(seed.params.terminal).toBe('serif');
    const source = await read(join(FONTS, 'truetype/liberation2/LiberationSerif-Regular.ttf'), 'Liberation Serif');
    expect(seed.params.xHeight).toBeCloseTo(source.reading.xHeight! / source.reading.capHeight!, 6);
    const summary = measurementSummary(source.reading, seed.params.weight, 'Liberation Serif', source.missing);
    expect(summary).toMatch(/^ Measured from its outlines: x-height 70% of the capitals, stems \d+\.\d% of the em, thick strokes 2\.\d times the thin, bracketed serifs\.$/);
  });

  const bad: [string, () => Uint8Array][] = [
    ['a dingbats face that maps H to an ornament', () => readFileSync(join(FONTS, 'opentype/urw-base35/D050000L.otf'))],
    ['a colour font without outlines', () => readFileSync(join(FONTS, 'truetype/noto/NotoColorEmoji.ttf'))],
    ['a truncated copy', () => readFileSync(join(FONTS, 'truetype/dejavu/DejaVuSans.ttf')).subarray(0, 30_000)],
    ['a WOFF2 file', () => Uint8Array.from([0x77, 0x4f, 0x46, 0x32, ...new Uint8Array(60)])],
    ['bytes that are no font', () => new TextEncoder().encode('not a font at all')],
  ];
  it.each(bad)('fails %s with a reason', async (_name, bytes) => {
    const outcome = await readTypefaceBytes(bytes(), 'Bad', supportedLetters());
    expect(outcome.state).toBe('failed');
    if (outcome.state === 'failed') expect(outcome.reason.length).toBeGreaterThan(5);
  });

  it('reads the Latin letters of a CJK collection', { timeout: 60_000 }, async () => {
    const path = join(FONTS, 'truetype/wqy/wqy-microhei.ttc');
    if (!existsSync(path)) return;
    const source = await read(path, 'WenQuanYi Micro Hei');
    expect(source.letters.n).toBeDefined();
    expect(source.reading.serif).toBe('none');
  });
});
