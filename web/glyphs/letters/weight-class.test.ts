import { describe, expect, it } from 'vitest';
import { DEFAULT_PARAMS } from './params';
import { PRESETS } from './presets';
import { describeParams, spokenWeightName, styleNameFor, weightClassFor } from './weight-class';

describe('weightClassFor', () => {
  it.each([
    [0.035, 100],
    [0.0384, 100],
    [0.085, 400],
    [0.1, 500],
    [0.13, 600],
    [0.24, 900],
    [0.5, 900],
  ])('%f → %i', (weight, cls) => {
    expect(weightClassFor(weight)).toBe(cls);
  });

  it('never goes down as the weight goes up', () => {
    let last = 0;
    for (let w = 0.035; w <= 0.24; w += 0.001) {
      const c = weightClassFor(w);
      expect(c).toBeGreaterThanOrEqual(last);
      last = c;
    }
  });

  it('names the classes', () => {
    expect([100, 400, 600, 900].map((c) => styleNameFor(c as 100))).toEqual(['Thin', 'Regular', 'SemiBold', 'Black']);
    expect([200, 800].map((c) => spokenWeightName(c as 200))).toEqual(['extra light', 'extra bold']);
  });
});

describe('describeParams', () => {
  it('summarises the default set', () => {
    expect(describeParams(DEFAULT_PARAMS)).toBe('medium · gentle contrast · 18° stress · open apertures · flat terminals');
  });

  it.each([
    ['geometric-sans', 'medium · monoline · moderate apertures · flat terminals'],
    ['modern-serif', 'medium · hairline contrast · vertical stress · moderate apertures · serif terminals'],
    ['display', 'bold · gentle contrast · vertical stress · moderate apertures · flat terminals'],
    ['italic', 'regular · gentle contrast · 24° stress · open apertures · flat terminals · 12° slant'],
  ])('%s', (id, text) => {
    expect(describeParams(PRESETS.find((p) => p.id === id)!.params)).toBe(text);
  });

  it('says condensed, extended and closed', () => {
    expect(describeParams({ ...DEFAULT_PARAMS, width: 0.8, aperture: 0.3, contrast: 2.5 })).toBe(
      'medium · high contrast · 18° stress · condensed · closed apertures · flat terminals',
    );
    expect(describeParams({ ...DEFAULT_PARAMS, width: 1.2 })).toContain(' · extended · ');
  });
});
