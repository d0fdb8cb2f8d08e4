import { describe, expect, it } from 'vitest';
import type { FontAxis, UiFont } from '../library/uiFont';
import { axisStep, formatAxisValue, formatLeading, formatTracking, ticksFor, voiceLine } from './formats';
import {
  axesToInstance,
  cleanHints,
  commitRecipe,
  cssText,
  differsFromFace,
  effectiveTuning,
  hintsSummary,
  instancedName,
  liveRecipe,
  NO_OVERRIDES,
  recipeChipText,
  saveRecipe,
} from './tuning';
import { capText, nudgedRuns, nudgedSpacing } from './wordmarkText';

const wght = (min: number, max: number, def = 400): FontAxis => ({ tag: 'wght', min, max, default: def });
const inter: UiFont = {
  id: '/usr/share/fonts/Inter.ttf#0',
  postscriptName: 'Inter-Regular',
  fullName: 'Inter Regular',
  family: 'Inter',
  style: 'Regular',
  axes: [wght(100, 900), { tag: 'slnt', min: -10, max: 0, default: 0 }],
};
const chewy: UiFont = { id: '/f/Chewy.ttf#0', postscriptName: 'Chewy-Regular', fullName: 'Chewy', family: 'Chewy', style: 'Regular' };

describe('formats', () => {
  it.each([
    [0.02, '+0.020em'],
    [-0.04, '-0.040em'],
    [0, '+0.000em'],
    [-0.0001, '+0.000em'],
  ])('tracking %d reads %s', (v, text) => expect(formatTracking(v)).toBe(text));

  it.each([
    ['wght', 700, '700'],
    ['wght', 400.004, '400'],
    ['wdth', 87.5, '87.50'],
    ['slnt', -7.5, '-7.5°'],
    ['XTRA', 468.2, '468.20'],
  ])('axis %s at %d reads %s', (tag, v, text) => expect(formatAxisValue(tag, v)).toBe(text));

  it('writes leading with two decimals', () => expect(formatLeading(1.4)).toBe('1.40'));

  it.each([
    [{ tag: 'wght', min: 100, max: 900 }, 1],
    [{ tag: 'slnt', min: -10, max: 0 }, 0.5],
    [{ tag: 'XTRA', min: 323, max: 603 }, 1],
    [{ tag: 'ABCD', min: 0, max: 2000 }, 10],
    [{ tag: 'ABCD', min: 0, max: 50 }, 0.1],
    [{ tag: 'ABCD', min: 0, max: 1 }, 0.01],
  ])('axis %j steps by %d', (axis, step) => expect(axisStep(axis)).toBe(step));
});

describe('ticks', () => {
  it('offers only the weights inside the axis', () => {
    expect(ticksFor({ axis: wght(300, 700) }).map((t) => t.label)).toEqual(['light', 'regular', 'semibold', 'bold']);
  });

  it('labels a slant axis by its ends without duplicates', () => {
    expect(ticksFor({ axis: { tag: 'slnt', min: -10, max: 0, default: 0 } })).toEqual([
      { value: -10, label: '-10°' },
      { value: 0, label: 'upright' },
    ]);
  });

  it('gives an unknown axis its min, default and max', () => {
    expect(ticksFor({ axis: { tag: 'XTRA', min: 323, max: 603, default: 468 } }).map((t) => t.label)).toEqual(['min', 'default', 'max']);
  });
});

describe('voice lines', () => {
  it.each([
    ['tracking', -0.05, 'very tight. words bleed into one shape, body legibility breaks.'],
    ['tracking', 0.01, "default. the typeface's intended kerning."],
    ['tracking', 0.079, 'caps spacing. set headlines, restraint.'],
    ['tracking', 0.08, 'wide. monumental. lowercase here disintegrates word recognition.'],
    ['leading', 1.05, 'tight display. headlines and titles. too tight for paragraphs.'],
    ['leading', 1.4, 'comfortable body. the working zone for paragraphs.'],
    ['leading', 2, 'very loose. poetry, whitespace-heavy editorial.'],
  ] as const)('%s at %d', (control, v, line) => expect(voiceLine(control, v)).toBe(line));

  it.each([
    [wght(300, 700), 300, 'light. airy, editorial body.'],
    [wght(300, 700), 700, 'bold. assertive, brand voice.'],
    [{ tag: 'slnt', min: -10, max: 0, default: 0 }, -0.5, 'upright. roman.'],
    [{ tag: 'XTRA', min: 323, max: 603, default: 468 }, 323, 'XTRA: low end of the range.'],
    [{ tag: 'XTRA', name: 'x transparent', min: 323, max: 603, default: 468 }, 468, 'x transparent: middle of the range.'],
    [{ tag: 'XTRA', min: 323, max: 603, default: 468 }, 603, 'XTRA: high end of the range.'],
  ])('axis %j at %d', (axis, v, line) => expect(voiceLine({ axis }, v)).toBe(line));
});

describe('cleanHints', () => {
  it('drops non-finite numbers and pair keys that are not two characters', () => {
    expect(
      cleanHints({
        tracking: Number.NaN,
        leading: 1.3,
        axis: { wght: 700, wdth: Infinity, opsz: '12' },
        perPair: { AV: -0.02, A: 0.1, AVA: 0.1, '😀o': 0.01, To: null },
      }),
    ).toEqual({ leading: 1.3, axis: { wght: 700 }, perPair: { AV: -0.02, '😀o': 0.01 } });
  });

  it.each([null, 'x', 42])('reads %j as no hints', (h) => expect(cleanHints(h)).toBeNull());
});

describe('effective tuning and what may be saved', () => {
  it('layers axis defaults, hints and overrides', () => {
    const e = effectiveTuning(inter, { tracking: 0.02, axis: { wght: 600 } }, { tracking: null, leading: 1.4, axes: { slnt: -5 } });
    expect(e).toEqual({ tracking: 0.02, leading: 1.4, axes: { wght: 600, slnt: -5 } });
  });

  it('hides "save recipe" until the tuning differs from the face', () => {
    expect(differsFromFace(chewy, effectiveTuning(chewy, null, NO_OVERRIDES))).toBe(false);
    expect(differsFromFace(chewy, effectiveTuning(chewy, null, { ...NO_OVERRIDES, leading: 1.2 }))).toBe(true);
    expect(differsFromFace(inter, effectiveTuning(inter, null, NO_OVERRIDES))).toBe(false);
    expect(differsFromFace(inter, effectiveTuning(inter, null, { ...NO_OVERRIDES, axes: { wght: 400.005 } }))).toBe(false);
    expect(differsFromFace(inter, effectiveTuning(inter, null, { ...NO_OVERRIDES, axes: { wght: 700 } }))).toBe(true);
    expect(differsFromFace(chewy, effectiveTuning(chewy, { axis: { wght: 700 } }, NO_OVERRIDES))).toBe(true);
  });
});

describe('css text', () => {
  it('writes five lines when there are axes, four without', () => {
    expect(cssText('Inter', { tracking: 0.02, leading: 1.4, axes: { wght: 700, slnt: -5 } })).toBe(
      [
        'font-family: "Inter", serif;',
        "font-size: 1rem; /* scales with user's root font size */",
        'letter-spacing: 0.020em;',
        'line-height: 1.40;',
        'font-variation-settings: "wght" 700, "slnt" -5;',
      ].join('\n'),
    );
    expect(cssText('Chewy', { axes: {} }).split('\n')).toEqual([
      'font-family: "Chewy", serif;',
      "font-size: 1rem; /* scales with user's root font size */",
      'letter-spacing: 0.000em;',
      'line-height: 1.18;',
    ]);
  });
});

describe('recipes made on the stage', () => {
  const nudges = { AV: -0.02 };

  it('save keeps only what changed, and the nudges shown on the wordmark', () => {
    const e = effectiveTuning(inter, null, { tracking: 0.04, leading: null, axes: { wght: 700 } });
    const r = saveRecipe(inter, e, nudges, 1000);
    expect(r).toEqual({
      id: 'r-1000',
      fontId: inter.id,
      postscriptName: 'Inter-Regular',
      family: 'Inter',
      style: 'Regular',
      tracking: 0.04,
      axis: { wght: 700, slnt: 0 },
      perPair: { AV: -0.02 },
      savedAt: 1000,
    });
  });

  it('live carries the effective tuning, filled in, and the nudges', () => {
    const r = liveRecipe(chewy, effectiveTuning(chewy, null, NO_OVERRIDES), nudges, 5);
    expect(r).toMatchObject({ id: 'live-5', tracking: 0, leading: 1.18, perPair: nudges });
    expect(r.axis).toBeUndefined();
  });

  it.each([
    ['overrides over hints', { axis: { wght: 600, slnt: -3 } }, { tracking: 0.01, leading: null, axes: { wght: 800 } }, { tracking: 0.01, axis: { wght: 800, slnt: -3 } }],
    ['hints alone', { tracking: 0.02, leading: 1.3, axis: { wght: 600 } }, NO_OVERRIDES, { tracking: 0.02, leading: 1.3, axis: { wght: 600 } }],
    ['nothing set', null, NO_OVERRIDES, {}],
  ])('commit: %s', (_, hints, overrides, expected) => {
    const r = commitRecipe(inter, hints, overrides, {}, 7);
    const { id, fontId, postscriptName, family, style, savedAt, ...tuning } = r;
    expect({ id, fontId, postscriptName, family, style, savedAt }).toEqual({ id: 'r-7', fontId: inter.id, postscriptName: 'Inter-Regular', family: 'Inter', style: 'Regular', savedAt: 7 });
    expect(tuning).toEqual(expected);
  });

  it('commit keeps the nudges', () => {
    expect(commitRecipe(inter, null, NO_OVERRIDES, nudges).perPair).toEqual(nudges);
  });
});

describe('instancing', () => {
  it('clamps, drops axes at their default and names the instance with sorted tags', () => {
    const axes = axesToInstance(inter, { wght: 1200, slnt: 0.004, ZZZZ: 3 });
    expect(axes).toEqual({ wght: 900 });
    expect(instancedName('/a/b,c.ttf#0', { wght: 700, slnt: -5 })).toBe('/a/b,c.ttf#0@slnt=-5.00,wght=700.00');
  });
});

describe('chips', () => {
  it('summarises hints and saved recipes', () => {
    expect(hintsSummary({ tracking: -0.01, leading: 1.2, axis: { wght: 650, opsz: 14.5 } })).toBe('-0.010em · leading 1.20 · wght 650 · opsz 14.50');
    expect(recipeChipText({ tracking: 0.02, leading: 1.4, perPair: { AV: 1, To: 1 } })).toBe('+0.020em  ·  1.40  ·  2 nudges');
    expect(recipeChipText({})).toBe('default');
  });
});

describe('wordmark text', () => {
  it('cuts at 60 characters, never half a surrogate pair', () => {
    expect(capText('a'.repeat(61))).toEqual({ text: 'a'.repeat(60), trimmed: true });
    const emoji = capText('😀'.repeat(61));
    expect(Array.from(emoji.text)).toHaveLength(60);
    expect(emoji.text.endsWith('😀')).toBe(true);
    expect(capText('😀'.repeat(60))).toEqual({ text: '😀'.repeat(60), trimmed: false });
  });

  it('puts the left character of each nudged pair in its own run', () => {
    expect(nudgedRuns('AVATo', { AV: -0.02, To: 0.01 })).toEqual([
      { text: 'A', nudge: -0.02 },
      { text: 'VA', nudge: null },
      { text: 'T', nudge: 0.01 },
      { text: 'o', nudge: null },
    ]);
    expect(nudgedSpacing(0.02, -0.05)).toBe('-0.0300em');
  });
});
