// The legibility report: a table per finding on plain measures, then the measures themselves taken
// from real letters (the engine's and a Debian face's derived under the dials), and the risks said
// once in the conversation.
import { existsSync, readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { createLocalStore } from '../../app/storage';
import { constructLetter, DEFAULT_PARAMS, supportedLetters } from '../letters';
import { measureToDials } from '../letters/seed';
import { presetForClassification } from '../letters/presets';
import { boundLetter, type SourceBinding } from '../reading/binding';
import { readTypefaceBytes } from '../reading';
import { QuotaStorage } from '../studio/memoryStorage.testing';
import type { GlyphParams, Stroke } from '../types';
import type { Finding, UseContext } from './contextFindings';
import { letterMeasures, MEASURED_LETTERS, type LetterMeasures } from './measures';
import { measureLetters } from './legibilityWork';
import { DEFAULT_SPACING } from '../spacing';
import { legibilityReport, risksToSay } from './report';
import { readUseContext, USE_CONTEXT_KEY, withField, writeUseContext } from './useContext';

const base: LetterMeasures = { capH: 0.64, xh: 0.4, stem: 0.08, nCounter: 0.16, thin: 0.04, eEye: 0.02, cAperture: 0.1, oWidth: 0.5, iStroke: 0.08 };
const body: UseContext = { kind: 'body', pt: 12, cm: 40 };
const byId = (findings: Finding[], id: string) => findings.find((f) => f.id === id);

describe('against the source', () => {
  it.each<[string, Partial<LetterMeasures>, Partial<LetterMeasures>, { level: string; text: string } | undefined]>([
    [
      'closing counters',
      { nCounter: 0.06 },
      {},
      { level: 'risk', text: 'The white inside the n is now narrower than its stem (0.8 times it; Alpha drew it 2.0). Counters are what keep n, h and u apart: these are closing.' },
    ],
    [
      'less white inside',
      { nCounter: 0.1 },
      {},
      { level: 'watch', text: "The n's counter is 1.3 times its stem (Alpha drew it 2.0). Heavier letters have less white inside; watch the e, a and s at small sizes." },
    ],
    ['a heavy face at its own weight is not told its counters close', { nCounter: 0.06 }, { nCounter: 0.06 }, undefined],
    ['a heavy face made lighter is not told either', { nCounter: 0.07 }, { nCounter: 0.06 }, undefined],
  ])('counter: %s', (_, mine, theirs, want) => {
    const found = byId(legibilityReport({ ...base, ...mine }, { ...base, ...theirs }, body, { family: 'Alpha' }), 'counter');
    expect(found && { level: found.level, text: found.text }).toEqual(want);
  });

  it.each<[string, Partial<LetterMeasures>, string | undefined]>([
    ['eye gone', { eEye: 0 }, "risk The e's eye is gone from what Alpha drew. A closed e reads as an o or a c."],
    ['eye at 40%', { eEye: 0.008 }, "risk The e's eye is 40% of what Alpha drew. A closed e reads as an o or a c."],
    ['eye at 60%', { eEye: 0.012 }, "watch The e's eye is 60% of what Alpha drew; it fills in first when type is small or printed on soft paper."],
    ['eye at 80%', { eEye: 0.016 }, undefined],
  ])('%s', (_, mine, want) => {
    const f = byId(legibilityReport({ ...base, ...mine }, base, body, { family: 'Alpha' }), 'eye');
    expect(f && `${f.level} ${f.text}`).toBe(want);
  });

  it.each<[string, Partial<LetterMeasures>, string | undefined]>([
    ['closed', { cAperture: 0 }, "risk The c's opening is closed from what Alpha drew; c, e and o start to look alike."],
    ['at 45%', { cAperture: 0.045 }, "risk The c's opening is 45% of what Alpha drew; c, e and o start to look alike."],
    ['at 65%', { cAperture: 0.065 }, "watch The c's opening is 65% of what Alpha drew."],
    ['at 90%', { cAperture: 0.09 }, undefined],
  ])('aperture %s', (_, mine, want) => {
    const f = byId(legibilityReport({ ...base, ...mine }, base, body, { family: 'Alpha' }), 'aperture');
    expect(f && `${f.level} ${f.text}`).toBe(want);
  });

  it.each([
    [0.45, 'x-height 70% of the capitals (Alpha: 63%). Taller lowercase reads bigger at the same point size, and the ascenders get shorter.'],
    [0.36, 'x-height 56% of the capitals (Alpha: 63%). Shorter lowercase reads smaller at the same point size and gives the ascenders room.'],
    [0.41, undefined],
  ])('x-height %d em', (xh, want) => expect(byId(legibilityReport({ ...base, xh }, base, body, { family: 'Alpha' }), 'x-height')?.text).toBe(want));

  it('without a source gives only the findings of the use context, and names "the typeface" in spacing-free texts', () => {
    const ids = legibilityReport({ ...base, nCounter: 0 }, null, body, { fitDelta: -0.02, slant: 0 }).map((f) => f.id);
    expect(ids.sort()).toEqual(['body-angle', 'body-thin']);
  });
});

describe('use contexts', () => {
  it.each<[string, UseContext, Partial<LetterMeasures>, string, string | undefined]>([
    ['a faint screen stroke', { kind: 'screen', px: 16, dpr: 1 }, { thin: 0.04 }, 'screen-thin', 'watch At 16 px the thinnest strokes are 0.64 pixels wide: less than a pixel draws as grey, not black, and the letters look faint.'],
    ['a dense screen', { kind: 'screen', px: 16, dpr: 2 }, { thin: 0.04 }, 'screen-thin', 'ok At 16 px on a 2x screen the thinnest strokes are 1.28 pixels wide.'],
    ['screen x-height', { kind: 'screen', px: 16, dpr: 2 }, {}, 'screen-x', 'ok The x-height is 12.8 pixels at 16 px (2x).'],
    ['screen x-height at 1x', { kind: 'screen', px: 16, dpr: 1 }, {}, 'screen-x', 'ok The x-height is 6.4 pixels at 16 px.'],
    ['a narrow O', { kind: 'sign', pt: 144, feet: 10 }, { oWidth: 0.32 }, 'sign-o', 'risk The O is 50% of the cap height wide; sign letters need 55% to 110%.'],
    ['a fair O', { kind: 'sign', pt: 144, feet: 10 }, {}, 'sign-o', 'ok The O is 78% of the cap height wide, inside the 55% to 110% signs need.'],
    ['a hairline I', { kind: 'sign', pt: 144, feet: 10 }, { iStroke: 0.05 }, 'sign-stroke', "risk The I's stroke is 8% of its height; sign letters need 10% to 30%."],
    ['a fair I', { kind: 'sign', pt: 144, feet: 10 }, {}, 'sign-stroke', "ok The I's stroke is 13% of its height, inside the 10% to 30% signs need."],
  ])('%s', (_, context, mine, id, want) => {
    const f = byId(legibilityReport({ ...base, ...mine }, null, context), id);
    expect(f && `${f.level} ${f.text}`).toBe(want);
  });

  it.each([
    [0.05, 'risk Between two straight letters the gap is 8% of the cap height; sign lettering needs 10% to 35%.'],
    [0.12, 'ok Between two straight letters the gap is 19% of the cap height, inside the 10% to 35% signs need.'],
  ])('sign spacing with an H gap of %d em', (gapHH, want) => {
    const f = byId(legibilityReport(base, null, { kind: 'sign', pt: 144, feet: 10 }, { gapHH }), 'sign-gap');
    expect(`${f?.level} ${f?.text}`).toBe(want);
  });

  it('keeps signs upright whatever made the slant, and calls only an added slant an oblique', () => {
    expect(byId(legibilityReport(base, null, { kind: 'sign', pt: 144, feet: 10 }, { slant: 12, addedSlant: 0 }), 'sign-slant')?.level).toBe('risk');
    // A true italic read as drawn: its slant is the source's own.
    expect(byId(legibilityReport(base, base, body, { slant: 12, addedSlant: 0 }), 'oblique')).toBeUndefined();
    expect(byId(legibilityReport(base, base, body, { slant: 12, addedSlant: 8 }), 'oblique')?.level).toBe('ok');
    expect(byId(legibilityReport(base, null, { kind: 'poster', pt: 72, feet: 20, caps: false }, { slant: 12 }), 'oblique')).toBeUndefined();
  });

  it('warns of bleeding counters at a distance and of tight spacing in text, only against a source', () => {
    const heavy = { ...base, nCounter: 0.12 };
    expect(byId(legibilityReport(heavy, base, { kind: 'poster', pt: 72, feet: 20, caps: false }), 'bleed')?.level).toBe('watch');
    expect(byId(legibilityReport(heavy, base, body), 'bleed')).toBeUndefined();
    expect(byId(legibilityReport(heavy, null, { kind: 'sign', pt: 144, feet: 10 }), 'bleed')).toBeUndefined();
    expect(byId(legibilityReport(base, base, body, { family: 'Alpha', fitDelta: -0.012 }), 'spacing')?.text).toBe(
      "Every letter is 1.2% of an em tighter than Alpha's own spacing. In reading tests, speed was best near standard spacing and fell as letters were set closer.",
    );
    expect(byId(legibilityReport(base, base, body, { fitDelta: -0.004 }), 'spacing')).toBeUndefined();
    expect(byId(legibilityReport(base, base, { kind: 'sign', pt: 144, feet: 10 }, { fitDelta: -0.02 }), 'spacing')).toBeUndefined();
  });

  it('ranks risks, then watches, then the rest, each in the order found', () => {
    const levels = legibilityReport({ ...base, nCounter: 0.06, eEye: 0.012, xh: 0.3 }, base, { kind: 'body', pt: 8, cm: 40 }, { fitDelta: -0.02, addedSlant: 5 }).map((f) => `${f.level}:${f.id}`);
    expect(levels).toEqual(['risk:counter', 'risk:body-angle', 'watch:eye', 'watch:body-thin', 'watch:spacing', 'ok:x-height', 'ok:oblique']);
  });
});

describe('risks said once', () => {
  const risky = legibilityReport({ ...base, nCounter: 0.06 }, base, body, { family: 'Alpha' });
  const calm = legibilityReport(base, base, body, { family: 'Alpha' });
  it('says a risk that is new under the same context and source, once', () => {
    let memory = risksToSay(null, 'k', calm, body).memory;
    const first = risksToSay(memory, 'k', risky, body);
    expect(first.say).toEqual([`For body text at 12 pt: ${byId(risky, 'counter')!.text}`]);
    memory = first.memory;
    expect(risksToSay(memory, 'k', risky, body).say).toEqual([]);
  });
  it('stays silent when the context, source or drawn weight changed', () => {
    const { memory } = risksToSay(null, 'k', calm, body);
    expect(risksToSay(memory, 'other', risky, body).say).toEqual([]);
    expect(risksToSay(null, 'k', risky, body).say).toEqual([]);
  });
});

describe('the stored use context', () => {
  const store = (text?: string) => {
    const area = new QuotaStorage();
    if (text !== undefined) area.setItem(USE_CONTEXT_KEY, text);
    return { area, store: createLocalStore(() => area, undefined) };
  };
  it.each([
    ['nothing stored', undefined],
    ['not JSON', '{poster'],
    ['an unknown kind', '{"kind":"billboard","pt":10}'],
    ['a negative size', '{"kind":"poster","pt":-72,"feet":20,"caps":false}'],
    ['a size that is text', '{"kind":"screen","px":"16","dpr":1}'],
  ])('%s reads as body text', (_, text) => expect(readUseContext(store(text).store)).toEqual({ kind: 'body', pt: 10, cm: 40 }));

  it('keeps a valid context and refuses numbers that are not positive', () => {
    const { store: s } = store();
    const sign: UseContext = { kind: 'sign', pt: 96, feet: 12 };
    expect(writeUseContext(sign, s).ok).toBe(true);
    expect(readUseContext(s)).toEqual(sign);
    expect(withField(sign, 'feet', 0)).toBe(sign);
    expect(withField(sign, 'feet', Number.NaN)).toBe(sign);
    expect(withField(sign, 'px', 3)).toBe(sign);
    expect(withField(sign, 'feet', 30)).toEqual({ kind: 'sign', pt: 96, feet: 30 });
  });
});

describe('measures of real letters', () => {
  const lettersAt = (params: GlyphParams) => Object.fromEntries(MEASURED_LETTERS.map((l) => [l, constructLetter(l, params).strokes]));

  it("reads the engine's letters at its own guides", () => {
    const m = letterMeasures(lettersAt(DEFAULT_PARAMS))!;
    expect(m.capH).toBeCloseTo(0.64, 1);
    expect(m.xh / m.capH).toBeCloseTo(DEFAULT_PARAMS.xHeight, 1);
    expect(m.stem / DEFAULT_PARAMS.weight).toBeGreaterThan(0.9);
    expect(m.stem / DEFAULT_PARAMS.weight).toBeLessThan(1.1);
    expect(m.nCounter).toBeGreaterThan(m.stem);
    expect(m.thin).toBeGreaterThan(0);
    expect(m.thin).toBeLessThanOrEqual(m.stem);
    expect(m.eEye).toBeGreaterThan(0);
    expect(m.cAperture).toBeGreaterThan(0);
    expect(m.oWidth).toBeGreaterThan(0.3);
  });

  it("gives the H's gap from its fitted bearings, which the fit dial widens", () => {
    const letters = lettersAt(DEFAULT_PARAMS);
    const at = (sidebearing: number) => measureLetters({ id: 1, letters, source: null, params: DEFAULT_PARAMS, spacing: { ...DEFAULT_SPACING, sidebearing } });
    const tight = at(0.03).gapHH!;
    const loose = at(0.09).gapHH!;
    expect(tight).toBeGreaterThan(0);
    expect(loose - tight).toBeCloseTo(0.12, 2);
    expect(at(0.03).e).toEqual(letterMeasures(letters));
  });

  it('gives nothing without an H, an x or an n', () => {
    const some: Record<string, Stroke[]> = lettersAt(DEFAULT_PARAMS);
    expect(letterMeasures({ ...some, x: [] })).toBeNull();
    expect(letterMeasures({ ...some, H: undefined as unknown as Stroke[] })).toBeNull();
  });

  const SERIF = '/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf';
  describe.skipIf(!existsSync(SERIF))('a face changed under the dials', () => {
    let binding: SourceBinding;
    beforeAll(async () => {
      const outcome = await readTypefaceBytes(readFileSync(SERIF), 'Liberation Serif', supportedLetters());
      if (outcome.state !== 'ready') throw new Error(outcome.reason);
      binding = { font: outcome.source, seed: measureToDials(presetForClassification(null), outcome.source.reading).params, variable: false };
    });
    const derived = (dials: GlyphParams) => letterMeasures(Object.fromEntries(MEASURED_LETTERS.map((l) => [l, boundLetter(binding, l, dials)!])))!;

    it('measures the face as its reader did, and finds nothing changed to fault at the seed', () => {
      const m = derived(binding.seed);
      const { reading, scale } = binding.font;
      expect(m.capH / (reading.capHeight! * scale)).toBeCloseTo(1, 2);
      expect(m.xh / (reading.xHeight! * scale)).toBeCloseTo(1, 2);
      // The reader's stem is the median over n, l, H and I; this one is the n's alone.
      expect(Math.abs(m.stem / (reading.stem! * scale) - 1)).toBeLessThan(0.1);
      const ids = legibilityReport(m, m, { kind: 'body', pt: 12, cm: 40 }, { family: 'Liberation Serif' }).map((f) => f.id);
      expect(ids.filter((id) => ['counter', 'eye', 'aperture', 'x-height'].includes(id))).toEqual([]);
    });

    it('finds the counters closing and the eye filling as the weight grows', () => {
      const t = derived(binding.seed);
      const heavy = derived({ ...binding.seed, weight: binding.seed.weight * 2.6 });
      expect(heavy.stem).toBeGreaterThan(t.stem * 2);
      const ids = legibilityReport(heavy, t, { kind: 'body', pt: 12, cm: 40 }, { family: 'Liberation Serif' }).filter((f) => f.level === 'risk').map((f) => f.id);
      expect(ids).toContain('counter');
      expect(ids).toContain('eye');
    });
  });
});
