// The editor's hold on a typeface: the changed-from texts, the notes of the dials a typeface fixes,
// the starting typefaces, and a whole changed copy of a real face exported with the licence gate's
// names, judged by ots-sanitize, fontTools and HarfBuzz.
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { expectSoundFont, missingJudges, shape } from '../../kit/fixtures/fontJudges';
import { buildFontFromStudio } from '../build';
import { DEFAULT_PARAMS, supportedLetters } from '../letters';
import { measureToDials } from '../letters/seed';
import { presetForClassification } from '../letters/presets';
import type { GlyphParams } from '../types';
import { boundKerning, boundLetter, changedFrom, dialNote, FIXED_DIAL_TEXTS, SERIF_SIZE_WAITS, startingChoices, type SourceBinding } from './binding';
import { licenceGate } from './licence';
import { readTypefaceBytes, type SourceTypeface } from '.';

/** A source with just enough to speak about: texts never look at the letters. */
const face = (over: Partial<SourceTypeface> = {}): SourceTypeface => ({
  family: 'Alpha',
  letters: {},
  kern: {},
  scale: 1,
  reading: {},
  xHeight: 0.4,
  ascender: 0.7,
  license: { kind: 'ofl', text: '', url: '', reserved: [], copyright: '' },
  missing: [],
  ...over,
});
const seed: GlyphParams = { ...DEFAULT_PARAMS, weight: 0.1, contrast: 2, width: 1, xHeight: 0.6, slant: 0 };

describe('changed from', () => {
  const axis = { min: 100, def: 400, max: 900 };
  it.each<[string, SourceBinding, Partial<GlyphParams>, boolean, { chips: string[]; nothing?: string; weight: string | null }]>([
    ['nothing changed', { font: face(), seed, variable: false }, {}, false, { chips: [], nothing: 'nothing yet · every letter is as its designer drew it', weight: null }],
    [
      'a dial outside the five is not a change of the typeface',
      { font: face(), seed, variable: false },
      { aperture: 0.1, roundness: 0.2 },
      false,
      { chips: [], nothing: 'nothing yet · every letter is as its designer drew it', weight: null },
    ],
    [
      'width and slant',
      { font: face(), seed, variable: false },
      { width: 1.2, slant: 8 },
      false,
      { chips: ['width 100% → 120%', 'slant 0.0° → 8.0°'], weight: null },
    ],
    [
      'a weight grown from a static face',
      { font: face(), seed, variable: false },
      { weight: 0.14 },
      false,
      {
        chips: ['weight 10.0% em → 14.0% em'],
        weight: 'Alpha has no weight axis, so this weight is grown from its letters (their outlines offset), not drawn. A family with a bold, or a variable font, gives a drawn one.',
      },
    ],
    [
      "a variable face's weights still being read",
      { font: face({ wghtAxis: axis }), seed, variable: true },
      { weight: 0.14 },
      true,
      { chips: ['weight 10.0% em → 14.0% em'], weight: "Reading Alpha's own weights (100 to 900) for this one…" },
    ],
    [
      'a drawn weight inside the axis',
      { font: face({ wghtAxis: axis }), seed, variable: true, drawn: { font: face(), seed: { ...seed, weight: 0.14 }, wght: 612.4 } },
      { weight: 0.14 },
      false,
      { chips: ['weight 10.0% em → 14.0% em'], weight: "The weight is Alpha's own, drawn by its designer at weight 612 on its weight axis: its counters, joins and serifs as drawn for that weight." },
    ],
    [
      'past the boldest',
      { font: face({ wghtAxis: axis }), seed, variable: true, drawn: { font: face(), seed: { ...seed, weight: 0.2 }, wght: 900, beyond: 'bolder' } },
      { weight: 0.24 },
      false,
      {
        chips: ['weight 10.0% em → 24.0% em'],
        weight:
          "The weight is Alpha's own, drawn by its designer at weight 900 on its weight axis (its boldest); the rest is grown from those letters, so counters and joins past this point are not drawn, only thickened.",
      },
    ],
    [
      'below the lightest',
      { font: face({ wghtAxis: axis }), seed, variable: true, drawn: { font: face(), seed: { ...seed, weight: 0.05 }, wght: 100, beyond: 'lighter' } },
      { weight: 0.035 },
      false,
      { chips: ['weight 10.0% em → 3.5% em'], weight: "The weight is Alpha's own, drawn by its designer at weight 100 on its weight axis (its lightest); the rest is thinned from those letters." },
    ],
  ])('%s', (_, binding, dials, readingWeights, want) => {
    const got = changedFrom(binding, { ...seed, ...dials }, readingWeights);
    expect(got.title).toBe('changed from Alpha');
    expect(got.chips).toEqual(want.chips);
    expect(got.nothing).toBe(want.nothing ?? null);
    expect(got.weight).toBe(want.weight);
  });
});

describe('dial notes', () => {
  it.each([
    ['terminal', true, 'serif', FIXED_DIAL_TEXTS.terminal],
    ['serifSize', true, 'flat', FIXED_DIAL_TEXTS.serifSize],
    ['penAngle', true, 'serif', FIXED_DIAL_TEXTS.penAngle],
    ['weight', true, 'serif', ''],
    ['slant', true, 'flat', ''],
    ['serifSize', false, 'flat', SERIF_SIZE_WAITS],
    ['serifSize', false, 'round', SERIF_SIZE_WAITS],
    ['serifSize', false, 'slab', ''],
    ['aperture', false, 'flat', ''],
  ] as const)('%s with a source %s and %s ends', (key, bound, terminal, note) => expect(dialNote(key, bound, terminal)).toBe(note));
});

describe('start from', () => {
  it('offers the starting typefaces the library holds, in order, only in a regular or variable style', () => {
    const fonts = [
      { id: 1, family: 'Open Sans', style: 'Variable' },
      { id: 2, family: 'Jost', style: 'Bold' },
      { id: 3, family: 'EB Garamond', style: 'Regular' },
      { id: 4, family: 'Comic Neue', style: 'Regular' },
      { id: 5, family: 'Bodoni Moda', style: 'Italic' },
    ];
    expect(startingChoices(fonts).map((c) => c.font.id)).toEqual([3, 1]);
    expect(startingChoices(fonts).every((c) => c.note.length > 20)).toBe(true);
    expect(startingChoices([])).toEqual([]);
  });
});

const SERIF = '/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf';
const missing = [...missingJudges(['ots-sanitize', 'hb-shape']), ...(existsSync(SERIF) ? [] : [SERIF])];

describe.skipIf(missing.length > 0)(missing.length ? `a changed copy of a real face (SKIPPED: missing ${missing.join(', ')})` : 'a changed copy of a real face', () => {
  let binding: SourceBinding;
  const work = mkdtempSync(join(tmpdir(), 'bound-'));
  beforeAll(async () => {
    const outcome = await readTypefaceBytes(readFileSync(SERIF), 'Liberation Serif', supportedLetters());
    if (outcome.state !== 'ready') throw new Error(outcome.reason);
    binding = { font: outcome.source, seed: measureToDials(presetForClassification(null), outcome.source.reading).params, variable: false };
  });
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  it('draws the letters the face has as drawn at the seed, and leaves the others to the engine', () => {
    expect(boundLetter(binding, 'n', binding.seed)![0].outline).toEqual(binding.font.letters.n.outline);
    expect(boundLetter(binding, 'Ŧ', binding.seed)).toBeNull();
    // A drawn instance, when there is one, is what the letters come from.
    const other = { ...binding.font, letters: { n: binding.font.letters.o } };
    expect(boundLetter({ ...binding, drawn: { font: other, seed: binding.seed, wght: 700 } }, 'n', binding.seed)![0].outline).toEqual(binding.font.letters.o.outline);
  });

  it('exports a bolder copy under a new name carrying the copyright, licence and the face’s kerning between its own letters', () => {
    const dials = { ...binding.seed, weight: binding.seed.weight * 1.3 };
    const letters = [...'AVTaovyHnoe'];
    const strokesByLetter = Object.fromEntries(letters.map((l) => [l, boundLetter(binding, l, dials)!]));
    const gate = licenceGate(binding.font, 'Liberty Serif');
    if (!gate.ok) throw new Error(gate.why);
    // "V" stands for a letter redrawn by hand: its source pairs are left out.
    const kern = boundKerning(binding, (l) => letters.includes(l) && l !== 'V');
    expect(kern.AV).toBeUndefined();
    expect(kern.Ta).toBeLessThan(0);
    const font = buildFontFromStudio({ strokesByLetter, family: 'Liberty Serif', params: dials, kern, names: gate.names });
    const path = join(work, 'liberty.ttf');
    writeFileSync(path, font.bytes);
    const names = Object.fromEntries(expectSoundFont(path).names.map((n) => [n.id, n.text]));
    // The writer folds whitespace runs in names to one space.
    expect(names[0]).toBe('Digitized data copyright (c) 2010 Google Corporation. Copyright (c) 2012 Red Hat, Inc. Changed in Typestead from Liberation Serif.');
    expect(names[13]).toBe('Licensed under the SIL Open Font License, Version 1.1');
    expect(names[14]).toBe('http://scripts.sil.org/OFL');
    expect(names[16]).toBe('Liberty Serif');
    const kerned = shape(path, 'Ta');
    const plain = shape(path, 'Ta', { features: '-kern' });
    expect(kerned[0].ax - plain[0].ax).toBe(Math.round(kern.Ta * 1024));
  });
});
