import { describe, expect, it } from 'vitest';
import type { Stroke } from '../types';
import { applyAdjustments, combineAdjustment, shownToEngine, strokeNames, withAdjustment } from './adjustments';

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
