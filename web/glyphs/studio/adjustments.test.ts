import { describe, expect, it } from 'vitest';
import { constructLetter, DEFAULT_PARAMS } from '../letters';
import { flattenContours } from '../outline';
import { horizontalRuns } from '../reading/scan';
import type { Stroke } from '../types';
import { applyAdjustments, applyHandEdit, combineAdjustment, outlineStem, sameAdjustments, shownToEngine, strokeNames, withAdjustment, withoutAdjustment, type HandEdit } from './adjustments';
import { strokesToPoints } from './PointEditor';

const at = (x: number, y: number, role?: Stroke['role'], extra: Partial<Stroke> = {}): Stroke => ({ points: [{ x, y: y - 0.1 }, { x, y: y + 0.1 }], size: 0.05, ...(role ? { role } : {}), ...extra });

describe('stroke adjustments', () => {
  it.each([
    ['scales multiply, clamped to 3', { widthScale: 2 }, { widthScale: 2 }, { widthScale: 3 }],
    ['shifts add, clamped to 0.3', { dx: 0.2 }, { dx: 0.2, dy: -0.1 }, { dx: 0.3, dy: -0.1 }],
    ['neutral fields are dropped', { widthScale: 2, dx: 0.1 }, { widthScale: 0.5, dx: -0.1 }, null],
    ['hidden stays', { hidden: true }, { dx: 0.1 }, { hidden: true, dx: 0.1 }],
  ])('%s', (_, a, b, want) => {
    expect(combineAdjustment(a, b)).toEqual(want);
  });

  it('an adjustment with nothing left is deleted, and an empty letter with it', () => {
    const o = withAdjustment({}, 'A', 1, { dx: 0.1 });
    expect(o).toEqual({ A: { 1: { dx: 0.1 } } });
    expect(withAdjustment(o, 'A', 1, { dx: -0.1 })).toEqual({});
    // Taking one stroke's adjustment away leaves the letter's others.
    const two = withAdjustment(withAdjustment(o, 'A', 2, { hidden: true }), 'B', 0, { widthScale: 2 });
    expect(withoutAdjustment(two, 'A', 1)).toEqual({ A: { 2: { hidden: true } }, B: { 0: { widthScale: 2 } } });
    expect(withoutAdjustment(withoutAdjustment(two, 'A', 1), 'A', 2)).toEqual({ B: { 0: { widthScale: 2 } } });
  });

  it('applying shifts points, clips, shears and outline handles, scales sizes and widths, and leaves hidden strokes out', () => {
    const strokes: Stroke[] = [
      at(0.3, 0.5, 'stem'),
      { points: [{ x: 0.1, y: 0.1, w: 0.02 }], size: 0.02, clip: { top: 0.2, left: 0.1 }, shear: { k: 0.1, y0: 0.78 } },
      { points: [], size: 0, outline: [[{ x: 0.1, y: 0.1, smooth: true, hin: { x: 0, y: 0.1 }, hout: null }]] },
    ];
    const out = applyAdjustments(strokes, { 0: { hidden: true }, 1: { dx: 0.1, dy: 0.05, widthScale: 2 }, 2: { dx: 0.1 } });
    expect(out).toHaveLength(2);
    expect(out[0]).toMatchObject({ size: 0.04, points: [{ x: 0.2, y: 0.15000000000000002, w: 0.04 }], clip: { top: 0.25, left: 0.2 }, shear: { k: 0.1, y0: 0.8300000000000001 } });
    expect(out[1].outline![0][0]).toMatchObject({ x: 0.2, hin: { x: 0.1, y: 0.1 }, hout: null });
    expect(strokes[0].points[0].x).toBe(0.3);
    expect(shownToEngine(3, { 0: { hidden: true } })).toEqual([1, 2]);
  });

  it('a thinner or heavier outline letter moves its edges by half the change of its stem on each side', () => {
    const corner = (x: number, y: number) => ({ x, y, smooth: false, hin: null, hout: null });
    const stem: Stroke = {
      role: 'letter',
      size: 0.1,
      points: [{ x: 0.5, y: 0.2 }, { x: 0.5, y: 0.78 }],
      outline: [[corner(0.45, 0.2), corner(0.55, 0.2), corner(0.55, 0.78), corner(0.45, 0.78)]],
      box: { x0: 0.35, adv: 0.3 },
    };
    const span = (s: Stroke) => {
      const xs = s.outline![0].map((n) => n.x);
      return Math.max(...xs) - Math.min(...xs);
    };
    for (const k of [0.85, 1.3]) {
      const [out] = applyAdjustments([stem], { 0: { widthScale: k } });
      expect(span(out)).toBeCloseTo(0.1 * k, 9);
      expect(out.box!.adv).toBeCloseTo(0.3 + 0.1 * (k - 1), 9);
    }
    // A nudge alone leaves the outline's shape and box as they were.
    const [moved] = applyAdjustments([stem], { 0: { dx: 0.01 } });
    expect(span(moved)).toBeCloseTo(0.1, 12);
    expect(moved.box).toEqual(stem.box);
  });

  it.each([
    ['restoring strokes that carry nothing', undefined, withoutAdjustment({}, 'A', 0).A, true],
    ['restoring one of two adjusted strokes', { 0: { dx: 0.1 }, 1: { hidden: true } }, withoutAdjustment({ A: { 0: { dx: 0.1 }, 1: { hidden: true } } }, 'A', 1).A, false],
    ['a width held at its limit', { 0: { widthScale: 3 } }, withAdjustment({ A: { 0: { widthScale: 3 } } }, 'A', 0, { widthScale: 1.15 }).A, true],
    ['the same fields in another order', { 0: { dy: 0.1, widthScale: 2 } }, { 0: { widthScale: 2, dy: 0.1 } }, true],
  ])('same adjustments: %s', (_, before, after, same) => {
    expect(sameAdjustments(before, after)).toBe(same);
  });

  it.each([
    ['a role that occurs once', [at(0.5, 0.5, 'crossbar')], ['crossbar']],
    ['two stems side by side', [at(0.3, 0.5, 'stem'), at(0.7, 0.5, 'stem')], ['left stem', 'right stem']],
    ['three stems', [at(0.2, 0.5, 'stem'), at(0.5, 0.5, 'stem'), at(0.8, 0.5, 'stem')], ['left stem', 'middle stem', 'right stem']],
    ['two bars above each other', [at(0.5, 0.3, 'crossbar'), at(0.5, 0.7, 'crossbar')], ['upper crossbar', 'lower crossbar']],
    ['hand strokes', [at(0.5, 0.5), at(0.6, 0.5)], ['stroke 1', 'stroke 2']],
  ])('names: %s', (_, strokes, names) => {
    expect(strokeNames(strokes)).toEqual(names);
  });
});

describe('hand edits on selected strokes', () => {
  const pen = (size: number, w?: number): Stroke => ({ points: [{ x: 0.2, y: 0.3, ...(w ? { w } : {}) }, { x: 0.4, y: 0.5 }], size });
  it.each<[string, Stroke[], number[], HandEdit, Stroke[]]>([
    ['remove drops the selected', [pen(0.05), pen(0.06), pen(0.07)], [0, 2], { kind: 'remove' }, [pen(0.06)]],
    ['width scales the pen and point widths of the selected only', [pen(0.05, 0.04), pen(0.06)], [0], { kind: 'width', scale: 1.5 }, [pen(0.075, 0.06), pen(0.06)]],
    ['width holds the pen to 0.4', [pen(0.3)], [0], { kind: 'width', scale: 2 }, [pen(0.4)]],
    ['width holds the pen to 0.004', [pen(0.005)], [0], { kind: 'width', scale: 0.5 }, [pen(0.004)]],
  ])('%s', (_, strokes, selected, edit, want) => {
    const out = applyHandEdit(strokes, new Set(selected), edit);
    expect(out.length).toBe(want.length);
    out.forEach((s, i) => {
      expect(s.size).toBeCloseTo(want[i].size, 12);
      s.points.forEach((p, k) => {
        const w = want[i].points[k].w;
        if (w === undefined) expect(p.w).toBeUndefined();
        else expect(p.w).toBeCloseTo(w, 12);
      });
    });
  });

  it('nudge moves every point and the clip, shear line and outline with them', () => {
    const s: Stroke = {
      points: [{ x: 0.2, y: 0.3 }],
      size: 0.05,
      clip: { top: 0.14 },
      shear: { k: 0.1, y0: 0.78 },
      outline: [[{ x: 0.1, y: 0.1, smooth: false, hin: null, hout: { x: 0.2, y: 0.1 } }]],
    };
    const [out] = applyHandEdit([s], new Set([0]), { kind: 'nudge', dx: 0.01, dy: -0.02 });
    expect(out.points[0].x).toBeCloseTo(0.21, 12);
    expect(out.points[0].y).toBeCloseTo(0.28, 12);
    expect(out.clip!.top).toBeCloseTo(0.12, 12);
    expect(out.shear!.y0).toBeCloseTo(0.76, 12);
    expect(out.outline![0][0].hout).toEqual({ x: expect.closeTo(0.21, 12), y: expect.closeTo(0.08, 12) });
    expect(out.size).toBe(0.05);
  });

  describe('width on a letter turned into points (an outline with no pen)', () => {
    // The engine's letter at the default dials, turned into points as the point editor does.
    const pointsOf = (letter: string) => strokesToPoints(constructLetter(letter, DEFAULT_PARAMS).strokes);
    // The ink runs across the letter at height y (work-area units, y down).
    const runsAt = (s: Stroke, y: number) => horizontalRuns(flattenContours(s.outline!, 16), y).map((r) => r.end - r.start);

    it.each([
      ['o', 'a bit thinner', 0.925, 0.5],
      ['o', 'heavier', 1.15, 0.5],
      ['n', 'much thinner', 0.7, 0.62],
      ['n', 'much heavier', 1.3, 0.62],
    ])('%s, %s: every stem across it scales by %s', (letter, _words, scale, y) => {
      const before = pointsOf(letter);
      expect(before.size).toBe(0);
      const [after] = applyHandEdit([before], new Set([0]), { kind: 'width', scale });
      const was = runsAt(before, y);
      const now = runsAt(after, y);
      expect(now).toHaveLength(was.length);
      // The stem is read from the whole letter's ink, so each run changes by the asked part within 15 %.
      now.forEach((w, i) => {
        const share = (w / was[i] - 1) / (scale - 1);
        expect(share).toBeGreaterThan(0.85);
        expect(share).toBeLessThan(1.15);
      });
      // Still an outline without a pen, so it stays out of the pen's way.
      expect(after.size).toBe(0);
      expect(after.points).toEqual([]);
    });

    it('reads the stem of a band of even width exactly, and holds a thinned stem to the pen range', () => {
      const corner = (x: number, y: number) => ({ x, y, smooth: false, hin: null, hout: null });
      const bar: Stroke = { points: [], size: 0, outline: [[corner(0.4, 0.2), corner(0.46, 0.2), corner(0.46, 0.78), corner(0.4, 0.78)]] };
      // A 0.06 × 0.58 bar: 2 × area / edge length = 0.06 × 0.58 / 0.64.
      expect(outlineStem(bar.outline!)).toBeCloseTo((0.06 * 0.58) / 0.64, 12);
      const [thinnest] = applyHandEdit([bar], new Set([0]), { kind: 'width', scale: 0.01 });
      expect(outlineStem(thinnest.outline!)).toBeGreaterThan(0.0035);
    });
  });
});
