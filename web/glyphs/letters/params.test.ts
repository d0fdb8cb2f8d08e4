import { describe, expect, it } from 'vitest';
import { DIALS, DEFAULT_PARAMS, TERMINALS, clampParams, formatParam, metricsFor } from './params';
import { PRESETS } from './presets';

describe('clampParams', () => {
  it('fills a missing or empty set with the humanist sans defaults', () => {
    expect(clampParams(undefined)).toEqual(PRESETS[0].params);
    expect(clampParams({})).toEqual(DEFAULT_PARAMS);
  });

  it.each([
    ['below range', { weight: 0.001 }, 'weight', 0.035],
    ['above range', { contrast: 40 }, 'contrast', 10],
    ['NaN', { xHeight: Number.NaN }, 'xHeight', 0.58],
    ['infinite', { slant: Infinity }, 'slant', 0],
    ['a string', { width: '1.2' as unknown as number }, 'width', 1],
    ['in range', { penAngle: 33 }, 'penAngle', 33],
  ])('%s', (_id, input, key, expected) => {
    expect(clampParams(input)[key as keyof typeof input]).toBe(expected);
  });

  it('turns an unknown terminal into flat and keeps the four known ones', () => {
    expect(clampParams({ terminal: 'wedge' as never }).terminal).toBe('flat');
    for (const t of TERMINALS) expect(clampParams({ terminal: t.id }).terminal).toBe(t.id);
  });

  it('does not change its input', () => {
    const input = { weight: 5, terminal: 'odd' as never };
    clampParams(input);
    expect(input).toEqual({ weight: 5, terminal: 'odd' });
  });
});

describe('dial catalogue', () => {
  it('lists the nine dials in order with ranges that contain their defaults and steps finer than the range', () => {
    expect(DIALS.map((d) => d.key)).toEqual([
      'xHeight', 'weight', 'contrast', 'penAngle', 'width', 'roundness', 'slant', 'aperture', 'serifSize',
    ]);
    for (const d of DIALS) {
      expect(d.defaultValue).toBeGreaterThanOrEqual(d.min);
      expect(d.defaultValue).toBeLessThanOrEqual(d.max);
      expect(d.fineStep).toBeLessThan(d.step);
      expect(d.explanation.length).toBeGreaterThan(40);
    }
  });

  it('carries the labels and units the studio shows', () => {
    expect(DIALS.map((d) => `${d.label}|${d.unit}`)).toEqual([
      'x-height|× cap', 'weight|em', 'contrast|:1', 'stress|°', 'width|×', 'roundness|', 'slant|°', 'aperture|', 'serif size|',
    ]);
  });
});

describe('metricsFor', () => {
  it('derives the guides and unit widths from the x-height and width dials', () => {
    const m = metricsFor(clampParams({ xHeight: 0.5, width: 1.2 }));
    expect(m.xh).toBeCloseTo(0.32, 12);
    expect(m.yX).toBeCloseTo(0.46, 12);
    expect(m.yAsc).toBeCloseTo(0.126, 12);
    expect(m.u).toBeCloseTo(0.384, 12);
    expect(m.U).toBeCloseTo(0.768, 12);
    expect([m.yCap, m.yBase, m.yDesc, m.cx]).toEqual([0.14, 0.78, 0.92, 0.5]);
  });
});

describe('formatParam', () => {
  it.each([
    ['xHeight', 0.58, '58%'],
    ['width', 1.125, '113%'],
    ['roundness', 0, '0%'],
    ['weight', 0.1, '10.0% em'],
    ['weight', 0.0375, '3.8% em'],
    ['contrast', 1.35, '1.35:1'],
    ['penAngle', 17.6, '18°'],
    ['slant', 12, '12.0°'],
    ['serifSize', 0.355, '36%'],
  ] as const)('%s %s → %s', (key, value, text) => {
    expect(formatParam(key, value)).toBe(text);
  });
});
