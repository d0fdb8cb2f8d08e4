// The anatomy dots on real faces: serif and sans, one- and two-storey g, TrueType, CFF and WOFF.
// fontTools says whether each dot is on the ink; the expected parts and places come from how these
// faces are drawn.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { missingJudges, python } from '../kit/fixtures/fontJudges';
import { parseTypefaceBytes } from '../glyphs/reading/fromBytes';
import { fontPolygons } from '../glyphs/reading/readTypeface';
import { locateParts, measureLines, type AnatomyDot, type FaceLines } from './anatomyDots';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const packageFile = (pkg: string, file: string) => join(dirname(require.resolve(`${pkg}/package.json`)), 'files', file);

const FACES = [
  { name: 'Instrument Serif (the drill’s serif)', path: packageFile('@fontsource/instrument-serif', 'instrument-serif-latin-400-normal.woff'), serif: true, twoStorey: true },
  { name: 'Inter Tight (the drill’s sans)', path: packageFile('@fontsource/inter-tight', 'inter-tight-latin-400-normal.woff'), serif: false, twoStorey: false },
  { name: 'EB Garamond', path: '/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf', serif: true, twoStorey: true },
  { name: 'Liberation Serif', path: '/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf', serif: true, twoStorey: true },
  { name: 'DejaVu Sans', path: '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', serif: false, twoStorey: false },
  { name: 'Noto Sans', path: '/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf', serif: false, twoStorey: false },
];

const EVERY_FACE = ['stem', 'crossbar', 'apex', 'arm', 'leg', 'spine', 'tail', 'ascender', 'bowl', 'counter', 'terminal', 'eye', 'descender'];

// Where each part must be, in terms of the face's lines and the other dots.
const PLACES: Record<string, (d: AnatomyDot, l: FaceLines, at: (part: string) => AnatomyDot | undefined) => boolean> = {
  stem: (d, l) => d.y > 0 && d.y < l.capHeight / 2,
  crossbar: (d, l, at) => d.y > l.capHeight * 0.3 && d.y < l.capHeight * 0.7 && d.x > at('stem')!.x,
  serif: (d, l, at) => d.y < l.capHeight * 0.08 && d.x < at('stem')!.x,
  apex: (d, l) => d.y > l.capHeight * 0.85,
  arm: (d, l) => d.y > l.capHeight * 0.8,
  leg: (d, l) => d.y < l.capHeight * 0.3,
  spine: (d, l) => d.y > l.capHeight * 0.3 && d.y < l.capHeight * 0.7,
  tail: (d, l) => d.y < l.capHeight * 0.3,
  ascender: (d, l) => d.y > l.xHeight,
  bowl: (d, l, at) => d.y > 0 && d.y < l.xHeight && d.x > at('counter')!.x,
  counter: (d, l, at) => d.y > 0 && d.y < l.xHeight && d.x > at('ascender')!.x,
  terminal: (d, l) => d.y > l.xHeight / 2,
  eye: (d, l) => d.y > l.xHeight / 2 && d.y < l.xHeight,
  ear: (d, l) => d.y > l.xHeight * 0.7,
  descender: (d) => d.y < 0,
};

const missing = missingJudges([]);

describe.skipIf(missing.length)(missing.length ? `anatomy dots (SKIPPED: missing ${missing.join(', ')})` : 'anatomy dots', () => {
  it.each(FACES)('$name: each part the face has, on its ink or in its white, where the part is', async (face) => {
    const { font } = await parseTypefaceBytes(readFileSync(face.path));
    const polygonsOf = (letter: string) => fontPolygons(font, letter);
    const lines = measureLines(polygonsOf)!;
    const dots = locateParts(polygonsOf, lines);
    const at = (part: string) => dots.find((d) => d.part === part);

    const expected = [...EVERY_FACE, ...(face.serif ? ['serif'] : []), ...(face.twoStorey ? ['ear'] : [])];
    expect(dots.map((d) => d.part).sort()).toEqual(expected.sort());
    for (const dot of dots) expect(PLACES[dot.part](dot, lines, at), `${dot.part} at ${dot.x}, ${dot.y}`).toBe(true);

    const onInk: boolean[] = JSON.parse(
      execFileSync(python!, [join(here, 'fixtures', 'inkJudge.py'), face.path], { input: JSON.stringify(dots), encoding: 'utf8' }),
    );
    expect(dots.map((d, i) => [d.part, onInk[i]])).toEqual(dots.map((d) => [d.part, d.on === 'ink']));
  });

  it('leaves out every part whose letter the face lacks, and measures no lines without them', () => {
    const only = (letters: string) => (letter: string) => (letters.includes(letter) ? [[{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 700 }, { x: 0, y: 700 }]] : null);
    expect(measureLines(only('Hxb'))).toBeNull();
    // A face of plain slabs, every letter the same filled rectangle, shows none of the parts.
    const slabs = only('HATRSQbcegpx');
    expect(locateParts(slabs, measureLines(slabs)!)).toEqual([]);
  });
});
