import { describe, expect, it } from 'vitest';
import { WORK_AREA } from '../types';
import { LetterBuilder } from './builder';
import { DEFAULT_PARAMS, clampParams } from './params';
import { ASCENDER_RISE, BOTTOM_OVERSHOOT, CROSSBAR_THINNING, JUNCTION_THINNING, RULES, TOP_OVERSHOOT, ruleById, ruleOrder } from './rules';

const pct = (v: number) => `${Number((v * 100).toFixed(1))}%`;

describe('rule catalogue', () => {
  it('lists the twelve rules in display order, each with a name, a reason and a how', () => {
    expect(RULES.map((r) => r.id)).toEqual([
      'overshoot', 'optical-horizontal', 'nib-contrast', 'junction-thinning', 'aperture', 'ascender-over-cap',
      'diagonal-stress', 'serif-anchor', 'slant-shear', 'apex-cut', 'weight-cap', 'bowl-proportion',
    ]);
    for (const r of RULES) {
      expect(r.name.length).toBeGreaterThan(4);
      expect(r.reason.length).toBeGreaterThan(60);
      expect(r.how.length).toBeGreaterThan(40);
    }
    expect(ruleOrder('bowl-proportion')).toBe(11);
    expect(ruleById('slant-shear')?.highlights).toEqual([]);
  });

  it('prints the constants the builder actually uses', () => {
    const b = new LetterBuilder(clampParams({ ...DEFAULT_PARAMS, roundness: 1, contrast: 1 }), 'o');
    expect(b.ot()).toBe(TOP_OVERSHOOT);
    expect(b.ob()).toBe(BOTTOM_OVERSHOOT);
    expect(b.hbar() / b.thick()).toBeCloseTo(1 - CROSSBAR_THINNING, 12);
    expect(WORK_AREA.yCap - WORK_AREA.yAsc).toBeCloseTo(ASCENDER_RISE, 12);
    expect(ruleById('overshoot')!.how).toContain(`by up to ${pct(TOP_OVERSHOOT)} and the baseline by up to ${pct(BOTTOM_OVERSHOOT)}`);
    expect(ruleById('optical-horizontal')!.how).toContain(`${pct(CROSSBAR_THINNING)} thinner`);
    expect(ruleById('junction-thinning')!.how).toContain(`by ${pct(JUNCTION_THINNING)}`);
    expect(ruleById('ascender-over-cap')!.how).toContain(`${pct(ASCENDER_RISE)} of the work area`);
  });

  it('thins a joining curve to 84% where it meets the stem', () => {
    const b = new LetterBuilder(clampParams({ ...DEFAULT_PARAMS, contrast: 1 }), 'x');
    b.arc(0.5, 0.5, 0.2, 0.2, 0, Math.PI, { thinStart: true });
    const widths = b.strokes[0].points.map((q) => q.w!);
    expect(widths[0] / b.thick()).toBeCloseTo(1 - JUNCTION_THINNING, 12);
    expect(widths[widths.length - 1]).toBeCloseTo(b.thick(), 12);
  });
});
