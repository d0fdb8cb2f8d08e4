// Nudges written into the kit's kerning, judged by HarfBuzz (the change hb-shape sees), fontTools
// and ots-sanitize (the font stays sound), on a font whose kerning lives in GPOS extension lookups
// (Debian's Inter), one with GPOS but no kern feature, and one with only a legacy kern table.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildExportKitBytes, kitEntries } from './exportKit';
import { expectSoundFont, missingJudges, python, shape } from './fixtures/fontJudges';
import { bakeNudges } from './kernNudges';

const here = dirname(fileURLToPath(import.meta.url));
const INTER = '/usr/share/fonts/truetype/inter-vf/Inter.var.ttf';
const NOTO_SERIF = '/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf';
const missing = [...missingJudges(['ots-sanitize', 'hb-shape']), ...[INTER, NOTO_SERIF].filter((f) => !existsSync(f))];
const FEATURES = '-liga,-clig,-calt,-dlig';
const TEXT = 'AVA Ya LY To. T\u00f6 fi';

let work = '';
const fonts: Record<string, string> = { inter: INTER, notoSerif: NOTO_SERIF };

/** Units per em as fontTools reads them. */
const upemOf = (path: string) =>
  Number(execFileSync(python!, ['-c', 'import sys; from fontTools.ttLib import TTFont; print(TTFont(sys.argv[1])["head"].unitsPerEm)', path]).toString());

/**
 * Where each glyph of the text is drawn, with ligatures off as the page measures. Positions, not
 * advances: HarfBuzz applies a legacy kern table partly as an offset of the second glyph.
 */
function positions(path: string): number[] {
  let pen = 0;
  return shape(path, TEXT, { features: FEATURES }).map((g) => {
    const x = pen + g.dx;
    pen += g.ax;
    return x;
  });
}

describe.skipIf(missing.length > 0)(missing.length ? `kerning nudges (SKIPPED: missing ${missing.join(', ')})` : 'kerning nudges', () => {
  beforeAll(() => {
    work = mkdtempSync(join(tmpdir(), 'typestead-nudges-'));
    fonts.legacy = join(work, 'legacy-kern.ttf');
    fonts.noKernFeature = join(work, 'inter-no-kern-feature.ttf');
    execFileSync(python!, [join(here, 'fixtures', 'kern_fixtures.py'), fonts.legacy, INTER, fonts.noKernFeature]);
  }, 60_000);
  afterAll(() => work && rmSync(work, { recursive: true, force: true }));

  it.each([
    ['Inter (kerning in extension lookups)', 'inter'],
    ['Noto Serif', 'notoSerif'],
    ['GPOS without a kern feature', 'noKernFeature'],
    ['only a legacy kern table', 'legacy'],
  ])('%s: hb-shape sees exactly the nudges, and the font stays sound', (_, key) => {
    const source = readFileSync(fonts[key]);
    const nudges = { AV: -0.02, To: 0.015, 'T\u00f6': -0.03, '\u{1F600}a': 0.5 };
    const { bytes, baked } = bakeNudges(source, nudges);
    const path = join(work, `${key}.nudged.ttf`);
    writeFileSync(path, bytes);
    expectSoundFont(path);

    const upem = upemOf(fonts[key]);
    const legacy = key === 'legacy';
    // Pairs with a character the font lacks (the emoji; "ö" in the small face) are left out; the
    // rest are round(nudge × units per em).
    const mapped = legacy ? ['AV', 'To'] : ['AV', 'To', 'T\u00f6'];
    const expected = Object.fromEntries(mapped.map((pair) => [pair, Math.round(nudges[pair as keyof typeof nudges] * upem)]));
    expect(baked).toEqual(expected);

    const before = positions(fonts[key]);
    const after = positions(path);
    // Each nudge moves every glyph after its pair's first glyph, and nothing else moves: "AVA" moves
    // from its V on, "To." from its o on.
    const chars = Array.from(TEXT);
    let moved = 0;
    const expectedShift = chars.map((c, i) => {
      const shift = moved;
      moved += expected[c + (chars[i + 1] ?? '')] ?? 0;
      return shift;
    });
    expect(after.map((x, i) => x - before[i])).toEqual(expectedShift);
  }, 60_000);

  it('the legacy kern pairs survive into the new GPOS', () => {
    const { bytes } = bakeNudges(readFileSync(fonts.legacy), { AV: -0.02 });
    const path = join(work, 'legacy-av.ttf');
    writeFileSync(path, bytes);
    const kern = (p: string, text: string) => shape(p, text).reduce((s, g) => s + g.ax, 0) - Array.from(text).length * 600;
    // The table had A V −80 and T o −60; the nudge adds −20 to A V.
    expect([kern(fonts.legacy, 'AV'), kern(fonts.legacy, 'To')]).toEqual([-80, -60]);
    expect([kern(path, 'AV'), kern(path, 'To')]).toEqual([-100, -60]);
  });

  it('no nudge that maps leaves the font untouched', () => {
    const source = readFileSync(INTER);
    expect(bakeNudges(source, { Zz: 0 }).bytes).toEqual(new Uint8Array(source));
  });

  it('the kit of an instanced Inter carries the nudges on top of its tracking, and says so', async () => {
    const bytes = readFileSync(INTER);
    const font = {
      id: `${INTER}#0`,
      family: 'Inter',
      style: 'Regular',
      postscriptName: 'Inter-Regular',
      format: 'ttf',
      axes: [{ tag: 'wght' }],
      loadBlob: async () => new Blob([bytes]),
    };
    const base = { tracking: 0.02, axis: { wght: 700 }, savedAt: 0 };
    const plain = await buildExportKitBytes({ font, recipe: base });
    const nudged = await buildExportKitBytes({ font, recipe: { ...base, perPair: { AV: -0.03 } } });
    const [plainPath, nudgedPath] = [join(work, 'kit-plain.ttf'), join(work, 'kit-nudged.ttf')];
    writeFileSync(plainPath, plain.fontBytes);
    writeFileSync(nudgedPath, nudged.fontBytes);
    expectSoundFont(nudgedPath);
    const diff = shape(nudgedPath, 'AVAV', { features: FEATURES }).map((g, i) => g.ax - shape(plainPath, 'AVAV', { features: FEATURES })[i].ax);
    const av = Math.round(-0.03 * upemOf(INTER));
    expect(diff).toEqual([av, 0, av, 0]);
    const entries = kitEntries(font, { ...base, perPair: { AV: -0.03 } }, nudged).entries;
    const text = (name: string) => new TextDecoder().decode(entries.find((e) => e.name === name)!.data);
    expect(text('README.txt')).toContain("Per-pair kerning nudges are built into the font's kerning (AV),\nso every app that kerns applies them.");
    expect(text('README.txt')).not.toContain('web-only');
    expect(JSON.parse(text('recipe.json')).baked.kerning).toEqual({ AV: av });
  }, 60_000);
});
