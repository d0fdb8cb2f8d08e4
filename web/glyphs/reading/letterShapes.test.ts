// Faces whose Latin codes lead to pictures are refused; faces with real letters are read. Real
// files from Debian's packages (a symbol font mapping H, n, o to Eta, nu, omicron; a dingbats face
// mapping them to ornaments; Latin and CJK faces), and small fontTools faces that carry one kind of
// evidence each.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, describe, expect, it } from 'vitest';
import { missingJudges, python } from '../../kit/fixtures/fontJudges';
import { supportedLetters } from '../letters';
import { characterOfName, fontPolygons, looksLikeLetters, parseTypefaceBytes, readTypefaceBytes } from '.';

const here = dirname(fileURLToPath(import.meta.url));
const FONTS = '/usr/share/fonts';

describe('glyph names', () => {
  it.each([
    ['H', 'H'],
    ['n.ss01', 'n'],
    ['uni006F', 'o'],
    ['u1D400', '\u{1D400}'],
    ['Eta', 'Η'],
    ['nu', 'ν'],
    ['omicron', 'ο'],
    ['Sigma', 'Σ'],
    ['omega', 'ω'],
    ['a35', null],
    ['cid00043', null],
    ['f_f', null],
    ['.notdef', null],
  ])('%s spells %s', (name, character) => {
    expect(characterOfName(name)).toBe(character);
  });
});

const REAL: [string, boolean, 'ready' | RegExp, string][] = [
  ['Liberation Serif', true, 'ready', 'truetype/liberation2/LiberationSerif-Regular.ttf'],
  ['DejaVu Sans Oblique', true, 'ready', 'truetype/dejavu/DejaVuSans-Oblique.ttf'],
  ['Inter Bold', true, 'ready', 'opentype/inter/Inter-Bold.otf'],
  ['WenQuanYi Micro Hei', true, 'ready', 'truetype/wqy/wqy-microhei.ttc'],
  ['Standard Symbols PS', false, /^Face maps H to Eta, n to nu, o to omicron, not to letters$/, 'opentype/urw-base35/StandardSymbolsPS.otf'],
  ['URW Dingbats', false, /^Face has no H, n and o shaped like letters$/, 'opentype/urw-base35/D050000L.otf'],
];
const absent = REAL.filter(([, , , path]) => !existsSync(join(FONTS, path))).map(([name]) => name);

describe.skipIf(absent.length > 0)(absent.length ? `real faces (SKIPPED: missing ${absent.join(', ')}; run make bootstrap)` : 'real faces', () => {
  it.each(REAL)('%s: shaped like letters %s, read %s', { timeout: 30_000 }, async (_name, shaped, outcome, path) => {
    const bytes = readFileSync(join(FONTS, path));
    const { font } = await parseTypefaceBytes(bytes);
    // The shapes alone decide, whatever the glyphs are called.
    expect(looksLikeLetters((letter) => fontPolygons(font, letter))).toBe(shaped);
    const read = await readTypefaceBytes(bytes, 'Face', supportedLetters());
    if (outcome === 'ready') expect(read.state).toBe('ready');
    else expect(read).toMatchObject({ state: 'failed', reason: expect.stringMatching(outcome) });
  });
});

const missing = missingJudges([]);
describe.skipIf(missing.length > 0)(missing.length ? `evidence fixtures (SKIPPED: missing ${missing.join(', ')})` : 'evidence fixtures', () => {
  const work = mkdtempSync(join(tmpdir(), 'letter-shapes-'));
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  it.each([
    ['plain letters', {}, 'ready'],
    ['the symbol code page', { symbolCodePage: true }, /^Face is a symbol font$/],
    ['a symbol cmap beside the Unicode one', { symbolCmap: true }, /^Face is a symbol font$/],
    ['an n glyph named nu', { rename: { n: 'nu' } }, /^Face maps n to nu, not to letters$/],
    ['an n glyph named N, as a caps-only face has', { rename: { n: 'N.lc' } }, 'ready'],
  ] as [string, Record<string, unknown>, 'ready' | RegExp][])('%s', async (name, spec, outcome) => {
    const path = join(work, `${name.replace(/\W+/g, '-')}.ttf`);
    execFileSync(python!, [join(here, 'fixtures/buildFace.py'), path, JSON.stringify(spec)]);
    const read = await readTypefaceBytes(readFileSync(path), 'Face', supportedLetters());
    if (outcome === 'ready') expect(read.state).toBe('ready');
    else expect(read).toMatchObject({ state: 'failed', reason: expect.stringMatching(outcome) });
  });
});
