import { describe, expect, it } from 'vitest';
import type { GlyphParams, Stroke } from '../types';
import { LetterBuilder } from './builder';
import { constructLetter } from './construct';
import { DEFAULT_PARAMS, clampParams } from './params';

const params = (p: Partial<GlyphParams> = {}): GlyphParams => ({ ...DEFAULT_PARAMS, roundness: 1, ...p });
const details = (letter: string, p: Partial<GlyphParams> = {}) => constructLetter(letter, params(p)).applied.map((a) => `${a.id}: ${a.detail}`);

describe('what each recipe says it did', () => {
  it.each([
    ['b', ['ascender-over-cap: ascender rises above the cap line', 'bowl-proportion: right bowl, 71% of the x-unit wide']],
    ['d', ['ascender-over-cap: ascender rises above the cap line', 'bowl-proportion: left bowl, 71% of the x-unit wide']],
    ['a', ['overshoot: hook top +1.8%', 'aperture: terminals stop 47° short of closing', 'bowl-proportion: two-story a, bowl in the lower 56%']],
    ['f', ['overshoot: hook top +1.8%', 'ascender-over-cap: hook rises above the cap line']],
    ['g', ['overshoot: top +1.8%, bottom +1.2%', 'overshoot: descender hook +1.2%']],
    ['j', ['overshoot: descender hook +1.2%']],
    ['t', ['overshoot: foot +1.2%']],
    ['u', ['overshoot: bottom +1.2%']],
    ['n', ['overshoot: arch top +1.8%']],
    ['v', ['overshoot: apex +1.2% below the baseline']],
    ['w', ['overshoot: apexes +1.2% below the baseline']],
    ['A', ['overshoot: apex +1.8% above the cap line']],
    ['V', ['overshoot: vertex +1.2% below the baseline']],
    ['W', ['overshoot: vertices +1.2% below the baseline']],
    ['G', ['aperture: G bar at the middle of the cap height, spur below it']],
    ['J', ['overshoot: hook +1.2% below the baseline']],
    ['U', ['overshoot: bottom +1.2%']],
    ['2', ['overshoot: top +1.8%']],
    ['6', ['overshoot: top +1.8%']],
    ['9', ['overshoot: bottom +1.2%']],
    ['P', ['bowl-proportion: right bowl, 90% of the x-unit wide, flat for 15% before the curve']],
  ])('%s', (letter, expected) => {
    const log = details(letter);
    for (const line of expected) expect(log).toContain(line);
  });

  it('logs the flat run of a squarer capital bowl', () => {
    expect(details('D', { roundness: 0 }).find((d) => d.startsWith('bowl-proportion'))).toMatch(/flat for 50% before the curve$/);
  });

  it('shows the stem at its share of full weight when the pen is tilted', () => {
    expect(details('l', { contrast: 2, penAngle: 30 })).toContain('nib-contrast: stem 93% of full weight at 30° stress');
  });
});

describe('constructions the recipe table fixes', () => {
  const serif = params({ terminal: 'serif', slant: 0 });
  const strokes = (letter: string) => constructLetter(letter, serif).strokes;
  const m = new LetterBuilder(clampParams(serif), 'x').m;
  const ys = (st: Stroke) => st.points.map((q) => q.y);

  it.each(['f', 't'])('the crossbar of %s lies on the x-height', (letter) => {
    const bars = strokes(letter).filter((s) => s.role === 'crossbar');
    expect(bars).toHaveLength(1);
    for (const y of ys(bars[0])) expect(y).toBeCloseTo(m.yX, 9);
  });

  it("u's right stem has a foot serif and no head serif", () => {
    const ink = (st: Stroke) => (st.outline ? st.outline.flat() : st.points);
    const serifs = strokes('u').filter((st) => st.role === 'serif');
    const isHead = (st: Stroke) => Math.max(...ink(st).map((q) => q.y)) < (m.yX + m.yBase) / 2;
    const heads = serifs.filter(isHead);
    expect(heads.length).toBeGreaterThan(0);
    for (const head of heads) expect(Math.max(...ink(head).map((q) => q.x))).toBeLessThan(m.cx);
    expect(serifs.some((st) => !isHead(st) && Math.min(...ink(st).map((q) => q.x)) > m.cx)).toBe(true);
  });

  it("R's leg starts at the stem, at the foot of the bowl", () => {
    const all = strokes('R');
    const stem = all.find((s) => s.role === 'stem')!;
    const leg = all.find((s) => s.role === 'diagonal')!;
    expect(leg.points[0].x).toBeCloseTo(stem.points[0].x, 9);
    expect(leg.points[0].y).toBeCloseTo(m.yCap + 0.53 * 0.64, 9);
  });
});

describe('bowls', () => {
  it('meet the stem on the guide and overshoot only where they are round', () => {
    const b = new LetterBuilder(clampParams(params()), 'b');
    b.bowl(0.3, b.m.yX, b.m.yBase, 0.2, 'right');
    const [bowl] = b.strokes;
    const inset = b.inset();
    const ys = bowl.points.map((q) => q.y);
    // The lead into the stem runs with its edge on the guide where the overshoot is larger (the
    // top); the curve is symmetric, so the bottom meets the stem the difference higher ...
    expect(bowl.points[0].y).toBeCloseTo(b.m.yX + inset, 9);
    expect(bowl.points[bowl.points.length - 1].y).toBeCloseTo(b.m.yBase + b.ob() - b.ot() - inset, 9);
    // ... while the swell reaches past it by the overshoot (to within the arc's sampling).
    expect(Math.min(...ys)).toBeCloseTo(b.m.yX - b.ot() + inset, 3);
    expect(Math.max(...ys)).toBeCloseTo(b.m.yBase + b.ob() - inset, 3);
    expect(bowl.clip).toEqual({ top: b.m.yX - b.ot(), bottom: b.m.yBase + b.ob(), left: 0.3 - b.nib(Math.PI / 2) / 2 });
  });

  it('reach their full width from the stem', () => {
    const b = new LetterBuilder(clampParams(params({ roundness: 0.4 })), 'd');
    b.bowl(0.7, b.m.yX, b.m.yBase, 0.25, 'left');
    const xs = b.strokes[0].points.map((q) => q.x);
    expect(Math.min(...xs)).toBeCloseTo(0.45, 6);
  });
});
