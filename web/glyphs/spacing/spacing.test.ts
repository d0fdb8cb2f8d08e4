import { describe, expect, it } from 'vitest';
import type { Stroke, Vec } from '../types';
import { fitDesign } from './fit-design';
import { advanceOf, zoneOf } from './bearings';
import { normaliseSpacing, SPACING_DIALS } from './dials';
import { punctuationFactor } from './punctuation';
import { applyManualPairs } from './kerning';
import { profileOf } from './profile';
import { ringPath } from '../outline/random-shapes';

const W = 0.1;
const stem = (x: number, top: number, bottom: number, extra: Partial<Stroke> = {}): Stroke => ({
  points: [{ x, y: top }, { x, y: bottom }],
  size: W,
  cap: 'butt',
  ...extra,
});
const bar = (x0: number, x1: number, y: number): Stroke => ({ points: [{ x: x0, y }, { x: x1, y }], size: 0.08, cap: 'butt' });
const path = (points: Vec[], extra: Partial<Stroke> = {}): Stroke => ({ points, size: W, cap: 'butt', join: 'miter', miterLimit: 1.6, ...extra });

/** A small alphabet of plain strokes, drawn on the default guides (x-height line 0.42). */
const LETTERS: Record<string, Stroke[]> = {
  l: [stem(0.5, 0.126, 0.78)],
  o: [{ points: ringPath({ x: 0.5, y: 0.6 }, 0.17, 0.17, 48), size: 0.09 }],
  n: [stem(0.35, 0.42, 0.78), path([{ x: 0.35, y: 0.5 }, { x: 0.5, y: 0.43 }, { x: 0.65, y: 0.5 }]), stem(0.65, 0.5, 0.78)],
  H: [stem(0.3, 0.14, 0.78), stem(0.7, 0.14, 0.78), bar(0.3, 0.7, 0.46)],
  A: [path([{ x: 0.3, y: 0.78 }, { x: 0.5, y: 0.14 }, { x: 0.7, y: 0.78 }], { clip: { top: 0.14, bottom: 0.78 } }), bar(0.38, 0.62, 0.58)],
  V: [path([{ x: 0.3, y: 0.14 }, { x: 0.5, y: 0.78 }, { x: 0.7, y: 0.14 }], { clip: { top: 0.14, bottom: 0.78 } })],
  T: [bar(0.28, 0.72, 0.18), stem(0.5, 0.18, 0.78)],
  '.': [{ points: [{ x: 0.5, y: 0.73 }], size: 0.1, cap: 'round', role: 'dot' }],
  "'": [path([{ x: 0.5, y: 0.14 }, { x: 0.5, y: 0.31 }])],
  ' ': [],
};

const near = (a: number, b: number, digits = 12) => expect(a).toBeCloseTo(b, digits);

describe('fitDesign side bearings', () => {
  const result = fitDesign(LETTERS, null, { sidebearing: 0.06 });

  it('gives a straight stem the full fit on both sides', () => {
    near(result.fits.l.lsb, 0.06);
    near(result.fits.l.rsb, 0.06);
    near(result.fits.l.zLeft, 0.45);
    near(result.fits.l.zRight, 0.55);
    near(advanceOf(result.fits.l), 0.1 + 0.12);
  });

  it('sits a round letter closer, but never under 15% of the fit', () => {
    for (const side of [result.fits.o.lsb, result.fits.o.rsb]) {
      expect(side).toBeLessThan(0.06);
      expect(side).toBeGreaterThanOrEqual(0.009);
    }
  });

  it('gives a period 0.9 of the fit on each side, measured from its ink', () => {
    near(result.fits['.'].lsb, 0.054);
    near(result.fits['.'].rsb, 0.054);
    near(result.fits['.'].zLeft, result.profiles['.'].xMin);
  });

  it.each(['o', 'H', 'A', 'V', 'T', 'l', '.'])('gives the symmetric %s symmetric bearings', (letter) => {
    near(result.fits[letter].lsb, result.fits[letter].rsb, 9);
    near(result.fits[letter].zLeft + result.fits[letter].zRight, 1, 9);
  });

  it('gives a letter with no ink no bearings', () => {
    expect(result.fits[' ']).toEqual({ lsb: 0, rsb: 0, zLeft: 0, zRight: 0 });
    expect(result.profiles[' '].inked).toBe(false);
  });

  it('lets a tail reach out beyond the zone by at most one and a half fits', () => {
    // A j-like letter: its stem in the x-height band, its hook running far left under the baseline.
    const j = [stem(0.55, 0.42, 0.85), path([{ x: 0.55, y: 0.85 }, { x: 0.2, y: 0.9 }])];
    const fit = fitDesign({ j }, null, { sidebearing: 0.06 }).fits.j;
    const xMin = profileOf(j).xMin;
    near(fit.zLeft, 0.5);
    near(fit.lsb, fit.zLeft - xMin - 1.5 * 0.06);
    near(fit.zLeft - fit.lsb - xMin, 0.09);
  });

  it('spaces a slanted letter as if it were upright', () => {
    const k = Math.tan((12 * Math.PI) / 180);
    const slanted = fitDesign({ l: [stem(0.5, 0.126, 0.78, { shear: { k, y0: 0.78 } })] }, null, {}).fits.l;
    expect(slanted).toEqual(result.fits.l);
  });

  it('keeps the bearings of a typeface letter, moved by the fit dial', () => {
    const letter = [{ ...stem(0.5, 0.14, 0.78), box: { x0: 0.4, adv: 0.3 } }];
    const fit = fitDesign({ I: letter }, null, { sidebearing: 0.08 }).fits.I;
    near(fit.lsb, 0.45 - 0.4 + 0.02);
    near(fit.rsb, 0.4 + 0.3 - 0.55 + 0.02);
  });

  it.each([
    [{ lsb: 0.1 }, 0.1, 0.06],
    [{ rsb: 0.5 }, 0.06, 0.3],
    [{ lsb: -1, rsb: -0.1 }, -0.2, -0.1],
    [{ lsb: Number.NaN, rsb: null }, 0.06, 0.06],
  ])('applies the manual bearings %j', (manual, lsb, rsb) => {
    const fit = fitDesign({ l: LETTERS.l }, null, {}, null, { l: manual }).fits.l;
    near(fit.lsb, lsb);
    near(fit.rsb, rsb);
  });

  it('measures lower-case letters against the x-height the dials give', () => {
    // A stem with a bump that only the taller x-height band sees.
    const bumpy = [stem(0.5, 0.3, 0.78), bar(0.5, 0.62, 0.36)];
    const short = fitDesign({ r: bumpy }, { xHeight: 0.42 }, {}).fits.r;
    const tall = fitDesign({ r: bumpy }, { xHeight: 0.82 }, {}).fits.r;
    near(short.zRight, 0.55);
    near(tall.zRight, 0.62);
  });
});

describe('fitDesign kerning', () => {
  const result = fitDesign(LETTERS, null, { sidebearing: 0.06, kerning: 0.7 });

  it('pulls AV together, no tighter than −0.08', () => {
    expect(result.kern.AV).toBeLessThan(0);
    expect(result.kern.AV).toBeGreaterThanOrEqual(-0.08);
    expect(result.kern.VA).toBeLessThan(0);
  });

  it('leaves two straight sides alone', () => {
    expect(result.kern.HH).toBeUndefined();
    expect(result.kern.lH).toBeUndefined();
  });

  it('kerns nothing at kerning 0', () => {
    const none = fitDesign(LETTERS, null, { kerning: 0 });
    expect(none.kern).toEqual({});
    expect(none.autoKern).toEqual({});
  });

  it('never kerns a quote mark tighter than −0.03', () => {
    const pairs = Object.entries(result.kern).filter(([key]) => key.includes("'"));
    expect(pairs.some(([key]) => key === "'A" || key === "A'")).toBe(true);
    for (const [, value] of pairs) expect(value).toBeGreaterThanOrEqual(-0.03);
  });

  it('keeps every pair between −0.08 and 0.03, and a pulled pair no closer than half the fit', () => {
    for (const [key, value] of Object.entries(result.autoKern)) {
      expect(value).toBeGreaterThanOrEqual(-0.08);
      expect(value).toBeLessThanOrEqual(0.03);
      expect(Math.abs(value)).toBeGreaterThanOrEqual(0.004);
      if (value > 0) continue;
      const [l, r] = [...key];
      const L = result.profiles[l];
      const R = result.profiles[r];
      const offset = advanceOf(result.fits[l]) + value;
      for (let band = 0; band < L.bands; band++) {
        if (!Number.isFinite(L.right[band]) || !Number.isFinite(R.left[band])) continue;
        // Place L at 0 and R after L's advance: the white between them stays at least half the fit.
        const leftInk = L.right[band] - result.fits[l].zLeft + result.fits[l].lsb;
        const rightInk = offset + R.left[band] - result.fits[r].zLeft + result.fits[r].lsb;
        expect(rightInk - leftInk).toBeGreaterThanOrEqual(0.03 - 1e-9);
      }
    }
  });

  it('lets a manual pair of 0 remove the automatic one', () => {
    const manual = fitDesign(LETTERS, null, {}, { AV: 0, To: -0.05, HH: 0.5, toolong: 1, Vx: Number.NaN });
    expect(manual.kern.AV).toBeUndefined();
    expect(manual.autoKern.AV).toBeLessThan(0);
    expect(manual.kern.To).toBe(-0.05);
    expect(manual.kern.HH).toBe(0.3);
    expect(manual.kern).not.toHaveProperty('toolong');
    expect(manual.kern).not.toHaveProperty('Vx');
  });

  it("uses a typeface's own pairs for its letters instead", () => {
    const own = fitDesign(LETTERS, null, {}, null, null, { AV: -0.07, AZ: -0.01, VA: 0 });
    expect(own.autoKern).toEqual({ AV: -0.07 });
  });

  it('gives the same result for the same input, whatever order the letters come in', () => {
    const reversed = Object.fromEntries(Object.entries(LETTERS).reverse());
    const again = fitDesign(reversed, null, { sidebearing: 0.06, kerning: 0.7 });
    expect(again.fits).toEqual(result.fits);
    expect(again.kern).toEqual(result.kern);
    expect(fitDesign(LETTERS, null, { sidebearing: 0.06, kerning: 0.7 })).toEqual(result);
  });

  it('puts yMid half-way between the x-height line and the baseline', () => {
    near(result.yMid, (0.42 + 0.78) / 2);
    near(fitDesign({}, { xHeight: 0.5 }, {}).yMid, (0.78 - 0.32 + 0.78) / 2);
  });
});

describe('applyManualPairs', () => {
  it('does not change the automatic pairs it is given', () => {
    const auto = Object.freeze({ AV: -0.05 });
    expect(applyManualPairs(auto, { AV: 0 })).toEqual({});
    expect(auto).toEqual({ AV: -0.05 });
  });
});

describe('normaliseSpacing', () => {
  it.each([
    [undefined, { sidebearing: 0.06, kerning: 0.7, leading: 1.25 }],
    ['nonsense', { sidebearing: 0.06, kerning: 0.7, leading: 1.25 }],
    [{ sidebearing: 0.5, kerning: -1, leading: 3 }, { sidebearing: 0.14, kerning: 0, leading: 2 }],
    [{ sidebearing: '0.1', kerning: Number.POSITIVE_INFINITY, leading: 0.95 }, { sidebearing: 0.06, kerning: 0.7, leading: 0.95 }],
  ])('%j → %j', (input, expected) => {
    expect(normaliseSpacing(input)).toEqual(expected);
  });

  it('has the three dials in order with their labels', () => {
    expect(SPACING_DIALS.map((d) => [d.key, d.label, d.unit, d.default])).toEqual([
      ['sidebearing', 'fit', 'em', 0.06],
      ['kerning', 'kerning', '', 0.7],
      ['leading', 'leading', '×', 1.25],
    ]);
  });
});

describe('punctuationFactor', () => {
  it.each([
    ['.', 0.9], [',', 0.9], ['…', 0.9], ['(', 0.9], ['=', 0.9],
    ['?', 0.8], ['“', 0.8], ['$', 0.8],
    ['-', 0.7], ['–', 0.5], [')', 0.6], ['—', 0.2], ['/', 0.2],
    ['@', 0.85], ['#', 0.85],
  ])('%s → %f', (mark, factor) => {
    expect(punctuationFactor(mark)).toBe(factor);
  });
});

describe('zoneOf', () => {
  const guides = { yX: 0.42, yCap: 0.14, yBase: 0.78, xh: 0.36 };
  it.each([
    ['a', 'x'], ['é', 'x'], ['ı', 'x'], ['ñ', 'x'],
    ['A', 'cap'], ['Ç', 'cap'], ['7', 'cap'], ['$', 'cap'],
    ['.', null], ['“', null], ['-', null],
  ])('%s → %s', (letter, zone) => {
    const z = zoneOf(letter, guides);
    expect(z === null ? null : z.top === 0.42 ? 'x' : 'cap').toBe(zone);
  });
});
