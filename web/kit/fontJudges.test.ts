// The fonts the kit writes, judged by the tools type engineers trust: fontTools (its instancer as
// the reference, and its strict checksum reading), FreeType (loading every glyph), ots-sanitize
// (the sanitizer browsers run), HarfBuzz (shaping the variable font at the same location) and unzip. Skipped, with the missing tools named, only where those
// tools are not installed; `make bootstrap` installs them.
import { execFileSync, spawnSync } from 'node:child_process';
import { expectSoundFont, judge, missingJudges, python, shape, type CheckResult } from './fixtures/fontJudges';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { FontFormatError } from './binary';
import { buildExportKit, buildExportKitBytes, CFF2_NOTE, type KitFont, type KitRecipe } from './exportKit';
import { instanceVariableFont, isInstanceable } from './instancer';
import { readDirectory } from './sfnt';
import { bakeTracking } from './tracking';

const here = dirname(fileURLToPath(import.meta.url));
const BUILD_FIXTURES = join(here, 'fixtures', 'build_fixtures.py');

const missing = missingJudges(['ots-sanitize', 'woff2_decompress', 'unzip', 'hb-shape']);
const suiteName = missing.length
  ? `font judges (SKIPPED: missing ${missing.join(', ')}; run make bootstrap)`
  : 'font judges';

let work = '';

function packageFont(pkg: string, file: string): string {
  const require = createRequire(import.meta.url);
  const woff2 = join(dirname(require.resolve(`${pkg}/package.json`)), 'files', file);
  const copy = join(work, file);
  copyFileSync(woff2, copy);
  execFileSync('woff2_decompress', [copy], { stdio: 'ignore' });
  return copy.replace(/\.woff2$/, '.ttf');
}

const fonts: Record<string, string> = {};

function kitFontFor(path: string, over: Partial<KitFont> = {}): KitFont {
  const bytes = readFileSync(path);
  return {
    id: `${path}#0`,
    family: 'Source',
    style: 'Regular',
    postscriptName: 'Source-Regular',
    format: 'ttf',
    axes: [{ tag: 'wght' }],
    loadBlob: async () => new Blob([bytes]),
    ...over,
  };
}

async function writeKit(name: string, font: KitFont, recipe: KitRecipe) {
  const kit = await buildExportKit({ font, recipe });
  const zipPath = join(work, name);
  writeFileSync(zipPath, new Uint8Array(await kit.blob.arrayBuffer()));
  const test = spawnSync('unzip', ['-t', zipPath], { encoding: 'utf8' });
  expect(test.status, test.stdout + test.stderr).toBe(0);
  const listing = execFileSync('unzip', ['-Z1', zipPath], { encoding: 'utf8' }).trim().split('\n');
  const read = (entry: string) => execFileSync('unzip', ['-p', zipPath, entry], { maxBuffer: 64 << 20 });
  const fontPath = join(work, `${name}-${listing[0]}`);
  writeFileSync(fontPath, read(listing[0]));
  return { kit, listing, fontPath, text: (entry: string) => read(entry).toString('utf8') };
}

describe.skipIf(missing.length > 0)(suiteName, () => {
  beforeAll(() => {
    work = mkdtempSync(join(tmpdir(), 'typestead-kit-'));
    execFileSync(python!, [BUILD_FIXTURES, work]);
    fonts.edge = join(work, 'edge-vf.ttf');
    fonts.cff2 = join(work, 'cff2-vf.otf');
    fonts.macNames = join(work, 'mac-names.ttf');
    fonts.robotoFlex = packageFont('@fontsource-variable/roboto-flex', 'roboto-flex-latin-full-normal.woff2');
    fonts.fraunces = packageFont('@fontsource-variable/fraunces', 'fraunces-latin-full-normal.woff2');
  }, 60_000);

  afterAll(() => {
    if (work) rmSync(work, { recursive: true, force: true });
  });

  describe('instances agree with the fontTools instancer', () => {
    it.each([
      ['edge cases at the default', 'edge', {}],
      ['edge cases through avar', 'edge', { wght: 650 }],
      ['edge cases in an intermediate region', 'edge', { wght: 520, wdth: 180 }],
      ['edge cases at negative peaks', 'edge', { wght: 100, wdth: 50 }],
      ['edge cases at the corner', 'edge', { wght: 900, wdth: 200 }],
      ['Roboto Flex at the default', 'robotoFlex', {}],
      ['Roboto Flex bold and condensed', 'robotoFlex', { wght: 700, wdth: 80, opsz: 40 }],
      ['Roboto Flex on its parametric axes', 'robotoFlex', { wght: 150, GRAD: -150, slnt: -7, XTRA: 500, YTUC: 740, YTDE: -250 }],
      ['Fraunces at the default', 'fraunces', {}],
      ['Fraunces soft and light', 'fraunces', { wght: 350, SOFT: 60, opsz: 30, WONK: 0 }],
      ['Fraunces at the far corner', 'fraunces', { opsz: 144, wght: 100, SOFT: 100 }],
    ])('%s', (id, font, location) => {
      const source = readFileSync(fonts[font]);
      expect(isInstanceable(source)).toBe(true);
      const ours = instanceVariableFont(source, location)!;
      const oursPath = join(work, `${id}.ours.ttf`);
      const theirsPath = join(work, `${id}.theirs.ttf`);
      writeFileSync(oursPath, ours.bytes);
      judge('instance', fonts[font], theirsPath, JSON.stringify(location));
      const diff = judge<{ worstPoint: number; worstAdvance: number; worstSideBearing: number; mismatches: string[] }>(
        'compare', oursPath, theirsPath,
      );
      expect(diff.mismatches).toEqual([]);
      expect(diff.worstPoint).toBeLessThanOrEqual(1);
      expect(diff.worstAdvance).toBeLessThanOrEqual(1);
      expect(diff.worstSideBearing).toBeLessThanOrEqual(1);
      const check = expectSoundFont(oursPath);
      const reference = judge<CheckResult>('check', theirsPath).metrics;
      for (const [field, value] of Object.entries(reference)) {
        expect(Math.abs(check.metrics[field] - value), field).toBeLessThanOrEqual(1);
      }
      for (const dropped of ['fvar', 'gvar', 'avar', 'HVAR', 'MVAR', 'STAT', 'prep', 'fpgm', 'cvt ']) {
        expect(check.tables).not.toContain(dropped);
      }
    }, 30_000);

    it.each([
      ['heavy', { wght: 800 }],
      ['light and narrow', { wght: 150, wdth: 60, opsz: 8 }],
      ['at the default', {}],
    ])('switches substitution features as fontTools does: %s', (id, location) => {
      const ours = join(work, `features-${id}.ours.ttf`);
      const theirs = join(work, `features-${id}.theirs.ttf`);
      writeFileSync(ours, instanceVariableFont(readFileSync(fonts.robotoFlex), location)!.bytes);
      judge('instance', fonts.robotoFlex, theirs, JSON.stringify(location));
      // fontTools prunes features left without lookups; an empty feature changes nothing either way
      const features = (path: string) =>
        judge<{ features: [string, [string, string][]][] }>('features', path).features.filter(([, subs]) => subs.length > 0);
      expect(features(ours)).toEqual(features(theirs));
    }, 30_000);

    it.each([
      ['Roboto Flex bold and condensed', 'robotoFlex', { wght: 700, wdth: 80, opsz: 40 }],
      ['Roboto Flex light and wide', 'robotoFlex', { wght: 200, wdth: 140, GRAD: 100 }],
      ['Fraunces soft', 'fraunces', { wght: 300, SOFT: 80, opsz: 72 }],
    ])('kerns and places marks as HarfBuzz does on the variable font: %s', (id, font, location) => {
      const path = join(work, `shape-${id.replace(/\W+/g, '-')}.ttf`);
      writeFileSync(path, instanceVariableFont(readFileSync(fonts[font]), location)!.bytes);
      for (const text of ['AVATAR To Wa Ty LT yo “P.” F. r, 7/4', 'Tête-à-tête, naïve café', 'q\u0308x\u0301 n\u0323']) {
        const ours = shape(path, text);
        const truth = shape(fonts[font], text, { variations: location });
        expect(ours.map((g) => [g.g, g.cl])).toEqual(truth.map((g) => [g.g, g.cl]));
        ours.forEach((g, i) => {
          for (const k of ['dx', 'dy', 'ax', 'ay'] as const) {
            expect(Math.abs(g[k] - truth[i][k]), `${text}: glyph ${i} ${k}`).toBeLessThanOrEqual(1);
          }
        });
      }
    }, 30_000);

    it('does not touch its input: the same bytes instance the same way twice', () => {
      const source = readFileSync(fonts.robotoFlex);
      const before = Uint8Array.from(source);
      const first = instanceVariableFont(source, { wght: 700 })!.bytes;
      const second = instanceVariableFont(source, { wght: 700 })!.bytes;
      expect(Buffer.compare(source, before)).toBe(0);
      expect(Buffer.compare(Buffer.from(first), Buffer.from(second))).toBe(0);
    });

    it('pins the defaults to outlines equal to the default master', () => {
      const ours = instanceVariableFont(readFileSync(fonts.robotoFlex), {})!;
      const path = join(work, 'rf-default.ttf');
      writeFileSync(path, ours.bytes);
      const diff = judge<{ worstPoint: number; worstAdvance: number }>('compare', path, fonts.robotoFlex);
      expect([diff.worstPoint, diff.worstAdvance]).toEqual([0, 0]);
    }, 30_000);
  });

  describe('kits', () => {
    it('bakes axes and tracking and renames a real variable font, in a valid stored ZIP', async () => {
      const recipe = { tracking: 0.02, leading: 1.3, axis: { wght: 700, wdth: 80 }, perPair: { AV: -0.01 }, savedAt: 0 };
      const { kit, listing, fontPath, text } = await writeKit('flex.zip', kitFontFor(fonts.robotoFlex, { family: 'Roboto Flex' }), recipe);
      expect(kit.exportedFamily).toBe('Roboto Flex (TS +0.020em 1.30 wght700 wdth80)');
      expect(listing).toEqual(['roboto-flex-ts-0-020em-1-30-wght700-wdth80.ttf', 'recipe.css', 'recipe.json', 'README.txt']);
      const check = expectSoundFont(fontPath);
      // this font carries Windows records only; the Macintosh side is covered by the next test
      for (const platform of [3]) {
        for (const id of [1, 16]) {
          expect(check.names.find((n) => n.platform === platform && n.id === id)?.text).toBe(kit.exportedFamily);
        }
        expect(check.names.find((n) => n.platform === platform && n.id === 4)?.text).toBe(`${kit.exportedFamily} Regular`);
        expect(check.names.find((n) => n.platform === platform && n.id === 6)?.text).toBe('RobotoFlexTS0020em130wght700wdth80-Regular');
      }
      // tracking: 0.02 em on 2000 units per em widens every advance of the instance by 40
      const theirs = join(work, 'flex-theirs.ttf');
      judge('instance', fonts.robotoFlex, theirs, JSON.stringify(recipe.axis));
      const reference = judge<CheckResult>('check', theirs).advances;
      check.advances.forEach((a, i) => expect(Math.abs(a - (reference[i] + 40)), `glyph ${i}`).toBeLessThanOrEqual(1));
      const json = JSON.parse(text('recipe.json'));
      // the AV nudge of −0.01 em is written into the kerning: −20 of 2000 units
      expect(json.baked).toEqual({ tracking: true, vfInstanced: true, axes: { wght: 700, wdth: 80 }, kerning: { AV: -20 } });
      expect(text('README.txt')).toContain('Axis values baked into the outlines: wght 700, wdth 80.');
    }, 60_000);

    it.each([
      ['renamed only', 'fraunces', { savedAt: 0 }, 'Source (TS)'],
      ['all three on the edge cases', 'edge', { tracking: -0.03, axis: { wght: 800, wdth: 60 }, savedAt: 0 }, 'Source (TS -0.030em wght800 wdth60)'],
    ])('keeps the font sound: %s', async (id, font, recipe, family) => {
      const { kit, fontPath } = await writeKit(`${id.replace(/\W+/g, '-')}.zip`, kitFontFor(fonts[font]), recipe);
      expect(kit.exportedFamily).toBe(family);
      const check = expectSoundFont(fontPath);
      expect(check.names.filter((n) => n.id === 1).map((n) => n.text)).toEqual(
        check.names.filter((n) => n.id === 1).map(() => family),
      );
    }, 30_000);

    it('keeps a real font sound with tracking baked alone', () => {
      const source = readFileSync(fonts.fraunces);
      const path = join(work, 'fraunces-tracked.ttf');
      writeFileSync(path, bakeTracking(source, 0.05));
      const tracked = expectSoundFont(path).advances;
      const original = judge<CheckResult>('check', fonts.fraunces).advances;
      expect(tracked).toEqual(original.map((a) => a + 100)); // 0.05 em on 2000 units per em
    }, 30_000);

    it('unpacks a WOFF face and tunes the font inside', async () => {
      const font = kitFontFor(join(work, 'edge-vf.woff'), { id: 'upload:Edge.woff' });
      const { listing, fontPath } = await writeKit('woff.zip', font, { axis: { wght: 800 }, tracking: 0.01, savedAt: 0 });
      expect(listing[0]).toBe('source-ts-0-010em-wght800.ttf');
      const check = expectSoundFont(fontPath);
      expect(check.tables).not.toContain('gvar');
    }, 30_000);

    it('ships a WOFF2 face untouched and named for what it is', async () => {
      const require = createRequire(import.meta.url);
      const woff2 = join(dirname(require.resolve('@fontsource-variable/fraunces/package.json')), 'files', 'fraunces-latin-full-normal.woff2');
      const font = kitFontFor(woff2, { id: 'upload:Fraunces.woff2', family: 'Fraunces' });
      const { listing, fontPath, text } = await writeKit('woff2.zip', font, { axis: { wght: 600 }, tracking: 0.02, savedAt: 0 });
      expect(listing[0]).toBe('fraunces-ts-0-020em-wght600.woff2');
      expect(Buffer.compare(readFileSync(fontPath), readFileSync(woff2))).toBe(0);
      const css = text('recipe.css');
      expect(css).toContain('format("woff2")');
      expect(css).toContain('  letter-spacing: 0.020em;');
      expect(css).toContain('  font-variation-settings: "wght" 600;');
    }, 30_000);

    it('renames a Macintosh-only font and gives it Windows names', async () => {
      const font = kitFontFor(fonts.macNames, { family: 'Old Mac', style: 'Italic', axes: undefined });
      const { fontPath } = await writeKit('mac.zip', font, { tracking: -0.01, savedAt: 0 });
      const check = expectSoundFont(fontPath);
      for (const platform of [1, 3]) {
        const texts = [1, 4, 6, 16].map((id) => check.names.find((n) => n.platform === platform && n.id === id)?.text);
        expect(texts).toEqual(['Old Mac (TS -0.010em)', 'Old Mac (TS -0.010em) Italic', 'OldMacTS0010em-Italic', 'Old Mac (TS -0.010em)']);
      }
      expect(check.advances).toEqual([980, 980]); // -0.01 em × 2048 rounds to -20
      expect(check.freetype.family).toBe('Old Mac (TS -0.010em)');
    }, 30_000);

    it('never instances a CFF2 font: the kit keeps its outlines and carries the axes in CSS', async () => {
      const source = readFileSync(fonts.cff2);
      expect(isInstanceable(source)).toBe(false);
      expect(instanceVariableFont(source, { wght: 700 })).toBeNull();
      const font = kitFontFor(fonts.cff2, { family: 'Curve VF', format: 'otf' });
      const { listing, fontPath, text } = await writeKit('cff2.zip', font, { axis: { wght: 700 }, tracking: 0.05, savedAt: 0 });
      expect(listing[0]).toBe('curve-vf-ts-0-050em-wght700.otf');
      const check = expectSoundFont(fontPath);
      expect(check.tables).toContain('CFF2');
      expect(check.advances).toEqual([550, 550]);
      expect(text('recipe.css')).toContain('  font-variation-settings: "wght" 700;');
      expect(text('README.txt')).toContain(CFF2_NOTE);
      expect(JSON.parse(text('recipe.json')).baked).toEqual({ tracking: true, vfInstanced: false });
    }, 30_000);
  });

  describe('malformed variable fonts', () => {
    function corrupt(edit: (font: Uint8Array, table: (tag: string) => { offset: number; length: number }) => void) {
      const font = new Uint8Array(readFileSync(fonts.edge));
      const dir = readDirectory(font);
      edit(font, (tag) => dir.tables.find((t) => t.tag === tag)!);
      return font;
    }
    const u16 = (font: Uint8Array, at: number, v: number) => {
      font[at] = v >> 8;
      font[at + 1] = v & 0xff;
    };
    const u32 = (font: Uint8Array, at: number, v: number) => {
      u16(font, at, v >>> 16);
      u16(font, at + 2, v & 0xffff);
    };

    type TableAt = (tag: string) => { offset: number };
    const gvarGlyphData = (f: Uint8Array, gvar: number, glyph: number) => {
      const dataStart = (f[gvar + 16] << 24) | (f[gvar + 17] << 16) | (f[gvar + 18] << 8) | f[gvar + 19];
      return gvar + dataStart + 2 * ((f[gvar + 20 + 2 * glyph] << 8) | f[gvar + 21 + 2 * glyph]);
    };

    it.each([
      ['gvar glyph data beyond the table', true, (f: Uint8Array, t: TableAt) => u32(f, t('gvar').offset + 16, 0x7fffffff)],
      ['gvar shared tuples beyond the table', true, (f: Uint8Array, t: TableAt) => u16(f, t('gvar').offset + 6, 0xffff)],
      ['gvar tuple count larger than its data', true, (f: Uint8Array, t: TableAt) => u16(f, gvarGlyphData(f, t('gvar').offset, 2), 0x0fff)],
      ['loca pointing past glyf', true, (f: Uint8Array, t: TableAt) => u16(f, t('loca').offset + 6, 0xfff0)],
      ['maxp claiming 65535 glyphs', false, (f: Uint8Array, t: TableAt) => u16(f, t('maxp').offset + 4, 0xffff)],
      ['fvar axes beyond the table', true, (f: Uint8Array, t: TableAt) => u16(f, t('fvar').offset + 8, 0x7fff)],
    ])('%s: instancing fails cleanly and the kit still ships', async (id, trackingBaked, edit) => {
      const font = corrupt(edit);
      expect(() => instanceVariableFont(font, { wght: 700 })).toThrow(FontFormatError);
      const built = await buildExportKitBytes({
        font: kitFontFor(fonts.edge, { loadBlob: async () => new Blob([font]) }),
        recipe: { axis: { wght: 700 }, tracking: 0.01, savedAt: 0 },
      });
      expect(built.vfInstanced).toBe(false);
      expect(built.vfNote).toBeNull();
      // the metrics of a font whose maxp overstates its glyphs cannot be trusted, so they stay
      expect(built.trackingBaked).toBe(trackingBaked);
      const path = join(work, `malformed-${id.replace(/\W+/g, '-')}.ttf`);
      writeFileSync(path, built.fontBytes);
      const { names } = judge<{ names: { platform: number; id: number; text: string }[] }>('names', path);
      expect(names.find((n) => n.platform === 3 && n.id === 1)?.text).toBe('Source (TS +0.010em wght700)');
    }, 30_000);

    it('a file cut short is refused', () => {
      const font = readFileSync(fonts.edge).subarray(0, 300);
      expect(() => instanceVariableFont(font, {})).toThrow(FontFormatError);
    });
  });
});
