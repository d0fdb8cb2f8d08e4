import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { missingJudges, python, shape } from '../../kit/fixtures/fontJudges';
import { buildFontFromStudio } from '../build';
import { PRESETS } from '../letters';
import { generateLetters } from './regenerate';
import { checkKerning, KerningCheckStopped, verdictText, type Measure } from './kerningCheck';

const missing = missingJudges(['hb-shape']);
const dir = mkdtempSync(join(tmpdir(), 'kerning-check-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

/** HarfBuzz as the text layout: the advance of a text in em. */
const hbMeasure =
  (path: string, upem: number): Measure =>
  (text) =>
    shape(path, text, { features: '-liga,-clig,-calt' }).reduce((sum, g) => sum + g.ax, 0) / upem;

describe.skipIf(missing.length > 0)('kerning that survives, judged by hb-shape', () => {
  const params = PRESETS[0].params;
  const built = buildFontFromStudio({ strokesByLetter: generateLetters(params, {}, [...'AVTLoyn']), family: 'Kern Check', params, pairs: { AV: -0.06, To: -0.05, LT: -0.04 } });
  const pairs = built.kerning.filter((k) => k.value !== 0).map((k): [string, number] => [String.fromCodePoint(k.left, k.right), k.value]);
  const font = join(dir, 'kern-check.ttf');
  writeFileSync(font, built.bytes);

  it('every pair the studio wrote comes through', async () => {
    expect(pairs.length).toBeGreaterThan(3);
    const verdict = await checkKerning(hbMeasure(font, 1024), pairs, 1024);
    expect(verdict).toEqual({ came: pairs.length, total: pairs.length, missing: [] });
    expect(verdictText(verdict)).toBe(`kerning checked by shaping: all ${pairs.length} pairs came through`);
  });

  it('a font stripped of its kerning fails', async () => {
    const stripped = join(dir, 'stripped.ttf');
    execFileSync(python!, ['-c', 'import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); [f.__delitem__(t) for t in ("GPOS", "kern") if t in f]; f.save(sys.argv[2])', font, stripped]);
    const verdict = await checkKerning(hbMeasure(stripped, 1024), pairs, 1024);
    expect(verdict.came).toBe(0);
    expect(verdict.missing.length).toBeGreaterThan(0);
    expect(verdictText(verdict)).toBe(`kerning checked by shaping: 0 of ${pairs.length} pairs came through`);
  });
});

describe('the kerning check', () => {
  it('stops when asked', async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(checkKerning(() => 0.5, [['AV', -40]], 1024, { signal: controller.signal })).rejects.toBeInstanceOf(KerningCheckStopped);
  });

  it('says so when there is nothing to check', async () => {
    expect(verdictText(await checkKerning(() => 0.5, [], 1024))).toBe('kerning: no pairs in this font');
  });
});
