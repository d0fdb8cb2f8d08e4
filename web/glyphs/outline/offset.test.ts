import { describe, expect, it } from 'vitest';
import type { Stroke, Vec } from '../types';
import { offsetPolyline } from './offset';
import { outlineStroke, needsGeneralOutliner } from './stroke';
import { distance, signedArea } from './geometry';
import { polygonProblems } from './polygon-checks';
import { randomStroke, ringPath, seededRandom } from './random-shapes';

const bounds = (poly: Vec[]) => ({
  minX: Math.min(...poly.map((p) => p.x)),
  maxX: Math.max(...poly.map((p) => p.x)),
  minY: Math.min(...poly.map((p) => p.y)),
  maxY: Math.max(...poly.map((p) => p.y)),
});

/** A V whose legs meet at (0.5, 0.8) at the given angle. */
function vee(angleDeg: number): Vec[] {
  const half = ((angleDeg / 2) * Math.PI) / 180;
  const len = 0.5;
  return [
    { x: 0.5 - Math.sin(half) * len, y: 0.8 - Math.cos(half) * len },
    { x: 0.5, y: 0.8 },
    { x: 0.5 + Math.sin(half) * len, y: 0.8 - Math.cos(half) * len },
  ];
}

describe('offsetPolyline', () => {
  it('turns a two-point horizontal butt stroke into a positive rectangle of the stroke width', () => {
    const [rect, ...rest] = offsetPolyline([{ x: 0.2, y: 0.5 }, { x: 0.8, y: 0.5 }], { size: 0.1, cap: 'butt' });
    expect(rest).toHaveLength(0);
    expect(rect).toHaveLength(4);
    expect(signedArea(rect)).toBeCloseTo(0.6 * 0.1, 12);
    expect(bounds(rect)).toEqual({ minX: 0.2, maxX: 0.8, minY: 0.45, maxY: 0.55 });
  });

  it.each([
    ['butt', 0.2, 0.8],
    ['square', 0.15, 0.85],
    ['round', 0.15, 0.85],
  ] as const)('%s caps reach from %f to %f', (cap, minX, maxX) => {
    const [poly] = offsetPolyline([{ x: 0.2, y: 0.5 }, { x: 0.8, y: 0.5 }], { size: 0.1, cap });
    const b = bounds(poly);
    expect(b.minX).toBeCloseTo(minX, 12);
    expect(b.maxX).toBeCloseTo(maxX, 12);
    expect(b.maxY - b.minY).toBeCloseTo(0.1, 12);
  });

  it('draws a round cap as a half circle of nine inner points at each end', () => {
    const [poly] = offsetPolyline([{ x: 0.2, y: 0.5 }, { x: 0.8, y: 0.5 }], { size: 0.1 });
    expect(poly).toHaveLength(4 + 2 * 9);
    for (const p of poly) {
      const end = p.x < 0.5 ? { x: 0.2, y: 0.5 } : { x: 0.8, y: 0.5 };
      if (Math.abs(p.x - 0.5) > 0.3) expect(distance(p, end)).toBeCloseTo(0.05, 12);
    }
  });

  it('makes one point a positive 28-gon of the pen radius', () => {
    const [dot, ...rest] = offsetPolyline([{ x: 0.5, y: 0.5, w: 0.2 }], { size: 0.1 });
    expect(rest).toHaveLength(0);
    expect(dot).toHaveLength(28);
    expect(signedArea(dot)).toBeGreaterThan(0);
    for (const p of dot) expect(distance(p, { x: 0.5, y: 0.5 })).toBeCloseTo(0.1, 12);
  });

  it('merges points closer than 1e-6, keeping the larger width', () => {
    const [dot] = offsetPolyline([{ x: 0.5, y: 0.5, w: 0.1 }, { x: 0.5 + 1e-7, y: 0.5, w: 0.3 }], { size: 0.1 });
    expect(dot).toHaveLength(28);
    expect(distance(dot[0], { x: 0.5, y: 0.5 })).toBeCloseTo(0.15, 12);
  });

  it('skips points without a finite position', () => {
    const polys = offsetPolyline(
      [{ x: 0.2, y: 0.5 }, { x: Number.NaN, y: 0.5 }, { x: 0.5, y: Number.POSITIVE_INFINITY }, { x: 0.8, y: 0.5 }],
      { size: 0.1, cap: 'butt' },
    );
    expect(polys).toHaveLength(1);
    expect(bounds(polys[0])).toEqual({ minX: 0.2, maxX: 0.8, minY: 0.45, maxY: 0.55 });
    expect(offsetPolyline([{ x: 0.2, y: 0.5 }], { size: Number.NaN })).toEqual([]);
  });

  it('cuts a sharp miter square at the miter limit', () => {
    const [poly] = offsetPolyline(vee(20), { size: 0.1, cap: 'butt', join: 'miter', miterLimit: 1.6 });
    const tip = { x: 0.5, y: 0.8 };
    const below = poly.filter((p) => p.y > 0.8);
    expect(below).toHaveLength(2);
    for (const p of below) expect(distance(p, tip)).toBeCloseTo(0.05 * 1.6, 12);
    expect(below[0].y).toBeCloseTo(below[1].y, 12);
    expect(polygonProblems(poly)).toEqual([]);
  });

  it('keeps a full miter point within the limit', () => {
    // A right angle: the miter is √2 half-widths, inside the default limit of 4.
    const [poly] = offsetPolyline(
      [{ x: 0.2, y: 0.2 }, { x: 0.2, y: 0.8 }, { x: 0.8, y: 0.8 }],
      { size: 0.1, cap: 'butt', join: 'miter' },
    );
    expect(poly.some((p) => Math.abs(p.x - 0.15) < 1e-12 && Math.abs(p.y - 0.85) < 1e-12)).toBe(true);
    expect(poly.some((p) => Math.abs(p.x - 0.25) < 1e-12 && Math.abs(p.y - 0.75) < 1e-12)).toBe(true);
  });

  it.each([
    // A right angle: the outer arc takes round(90° ÷ 18°) = 5 steps, the inner side one miter point.
    ['a right angle', [{ x: 0.2, y: 0.2 }, { x: 0.2, y: 0.8 }, { x: 0.8, y: 0.8 }], 6],
    // A hairpin: both sides take a full 8-step arc round the end, 9 points each.
    ['a hairpin', [{ x: 0.2, y: 0.5 }, { x: 0.8, y: 0.5 }, { x: 0.2, y: 0.5 + 1e-9 }], 9],
  ])('draws the round join of %s with %i points on the pen circle', (_name, path, onCircle) => {
    const [poly] = offsetPolyline(path, { size: 0.1, cap: 'butt', join: 'round' });
    const corner = path[1];
    const around = poly.filter((p) => Math.abs(distance(p, corner) - 0.05) < 1e-9 && (p.x - corner.x) * (path[1].x - path[0].x) + (p.y - corner.y) * (path[1].y - path[0].y) >= -1e-9);
    expect(around.length).toBe(onCircle);
    expect(polygonProblems(poly)).toEqual([]);
  });

  it('rounds the corner of a sharp V with a round join', () => {
    const [poly] = offsetPolyline(vee(20), { size: 0.1, cap: 'butt', join: 'round' });
    const tip = { x: 0.5, y: 0.8 };
    const below = poly.filter((p) => p.y > 0.8 + 1e-9);
    expect(below.length).toBeGreaterThanOrEqual(5);
    // Arc points lie on the pen circle; where the two sides' arcs cross, the crossing lies just inside it.
    for (const p of below) {
      expect(distance(p, tip)).toBeLessThanOrEqual(0.05 + 1e-12);
      expect(distance(p, tip)).toBeGreaterThan(0.049);
    }
    expect(Math.max(...poly.map((p) => p.y))).toBeCloseTo(0.85, 3);
    expect(polygonProblems(poly)).toEqual([]);
  });

  it('gives a closed ring an outer contour and one hole', () => {
    const polys = offsetPolyline(ringPath({ x: 0.5, y: 0.5 }, 0.3, 0.3, 40), { size: 0.1 });
    expect(polys).toHaveLength(2);
    const [outer, hole] = polys;
    expect(signedArea(outer)).toBeGreaterThan(0);
    expect(signedArea(hole)).toBeLessThan(0);
    expect(Math.max(...outer.map((p) => distance(p, { x: 0.5, y: 0.5 })))).toBeCloseTo(0.35, 2);
    expect(Math.min(...hole.map((p) => distance(p, { x: 0.5, y: 0.5 })))).toBeCloseTo(0.25, 2);
  });

  it.each([0.62, 0.7, 1.2])('leaves no hole in a ring of radius 0.3 drawn with a pen of %f', (size) => {
    const polys = offsetPolyline(ringPath({ x: 0.5, y: 0.5 }, 0.3, 0.3, 40), { size });
    expect(polys).toHaveLength(1);
    expect(signedArea(polys[0])).toBeGreaterThan(0);
  });

  it('keeps the hole of a thick elliptic ring only where the pen leaves one', () => {
    const thin = offsetPolyline(ringPath({ x: 0.5, y: 0.5 }, 0.3, 0.12, 56), { size: 0.16 });
    const thick = offsetPolyline(ringPath({ x: 0.5, y: 0.5 }, 0.3, 0.12, 56), { size: 0.3 });
    expect(thin).toHaveLength(2);
    expect(thick).toHaveLength(1);
    for (const p of [...thin, ...thick]) expect(polygonProblems(p)).toEqual([]);
  });

  it('removes the crossing of a stroke that loops over itself', () => {
    const loop = [
      { x: 0.2, y: 0.7 },
      { x: 0.7, y: 0.7 },
      { x: 0.7, y: 0.3 },
      { x: 0.45, y: 0.3 },
      { x: 0.45, y: 0.85 },
    ];
    for (const join of ['miter', 'round'] as const) {
      const polys = offsetPolyline(loop, { size: 0.08, join, cap: 'butt' });
      expect(polys).toHaveLength(1);
      expect(polygonProblems(polys[0])).toEqual([]);
      expect(signedArea(polys[0])).toBeGreaterThan(0);
    }
  });

  it('cuts flat on each clip side and keeps what lies inside', () => {
    const stem = [{ x: 0.5, y: 0.1 }, { x: 0.5, y: 0.9 }];
    const [poly] = offsetPolyline(stem, { size: 0.1, cap: 'round', clip: { top: 0.2, bottom: 0.8, left: 0.47, right: 0.6 } });
    expect(bounds(poly)).toEqual({ minX: 0.47, maxX: 0.55, minY: 0.2, maxY: 0.8 });
  });

  it('gives nothing when the clip removes the whole stroke', () => {
    expect(offsetPolyline([{ x: 0.5, y: 0.1 }, { x: 0.5, y: 0.3 }], { size: 0.1, clip: { top: 0.6 } })).toEqual([]);
  });

  it('shears around y0 after clipping', () => {
    const k = Math.tan((12 * Math.PI) / 180);
    const [poly] = offsetPolyline([{ x: 0.5, y: 0.2 }, { x: 0.5, y: 0.78 }], {
      size: 0.1,
      cap: 'butt',
      clip: { top: 0.3 },
      shear: { k, y0: 0.78 },
    });
    const top = poly.filter((p) => Math.abs(p.y - 0.3) < 1e-12).map((p) => p.x).sort();
    expect(top[0]).toBeCloseTo(0.45 + 0.48 * k, 12);
    const base = poly.filter((p) => Math.abs(p.y - 0.78) < 1e-12).map((p) => p.x).sort();
    expect(base[0]).toBeCloseTo(0.45, 12);
  });

  it('keeps the joins of a short butt stroke behind its caps', () => {
    // A first segment far shorter than the pen: the inner miter (at x ≈ 0.462) would poke out
    // behind the butt start at x = 0.5.
    const bend = [{ x: 0.5, y: 0.5 }, { x: 0.52, y: 0.5 }, { x: 0.52 + 0.3 * Math.cos(Math.PI / 3), y: 0.5 + 0.3 * Math.sin(Math.PI / 3) }];
    const [butt] = offsetPolyline(bend, { size: 0.2, cap: 'butt', join: 'miter' });
    expect(Math.min(...butt.map((p) => p.x))).toBeCloseTo(0.5, 12);
    expect(polygonProblems(butt)).toEqual([]);
    const [round] = offsetPolyline(bend, { size: 0.2, cap: 'round', join: 'miter' });
    expect(round.some((p) => Math.abs(p.x - (0.52 - 0.1 * Math.tan(Math.PI / 6))) < 1e-9)).toBe(true);
  });
});

describe('outlineStroke', () => {
  const stem: Stroke = { points: [{ x: 0.5, y: 0.2 }, { x: 0.5, y: 0.78 }], size: 0.1, cap: 'butt', shear: { k: 0.2, y0: 0.78 } };

  it.each([
    ['no points', { points: [], size: 0.1 }],
    ['zero size', { points: [{ x: 0.5, y: 0.5 }], size: 0 }],
    ['negative size', { points: [{ x: 0.5, y: 0.5 }], size: -1 }],
  ] as [string, Stroke][])('gives nothing for a stroke with %s', (_name, stroke) => {
    expect(outlineStroke(stroke)).toEqual([]);
  });

  it('leaves the shear out when asked for upright geometry', () => {
    const upright = outlineStroke(stem, true)[0];
    const slanted = outlineStroke(stem)[0];
    expect(bounds(upright).minX).toBeCloseTo(0.45, 12);
    expect(bounds(slanted).maxX).toBeCloseTo(0.55 + 0.58 * 0.2, 12);
  });

  it('flattens a ready outline and undoes its shear on request', () => {
    const k = 0.1;
    const sheared = (x: number, y: number) => ({ x: x + (0.78 - y) * k, y });
    const outline: Stroke = {
      points: [],
      size: 0,
      shear: { k, y0: 0.78 },
      outline: [[
        { ...sheared(0.4, 0.78), smooth: false, hin: null, hout: null },
        { ...sheared(0.4, 0.3), smooth: false, hin: null, hout: sheared(0.5, 0.2) },
        { ...sheared(0.6, 0.3), smooth: false, hin: sheared(0.5, 0.2), hout: null },
        { ...sheared(0.6, 0.78), smooth: false, hin: null, hout: null },
      ]],
    };
    const [poly] = outlineStroke(outline, true);
    expect(poly).toHaveLength(4 + 13);
    expect(poly[0]).toEqual({ x: 0.4, y: 0.78 });
    expect(poly[1].x).toBeCloseTo(0.4, 12);
    expect(bounds(poly).maxX).toBeCloseTo(0.6, 12);
    expect(outlineStroke(outline)[0][1].x).toBeCloseTo(0.4 + 0.48 * k, 12);
  });

  it('uses a miter limit of 4 half-widths when the stroke names none', () => {
    const corner = vee(40);
    const [poly] = outlineStroke({ points: corner, size: 0.1, cap: 'butt' });
    const deepest = Math.max(...poly.map((p) => p.y));
    expect(deepest).toBeLessThan(0.8 + 0.05 * 4);
    expect(deepest).toBeGreaterThan(0.8 + 0.05 * 1.6);
  });
});

describe('needsGeneralOutliner', () => {
  const base: Stroke = { points: [{ x: 0.1, y: 0.1 }, { x: 0.2, y: 0.2 }], size: 0.05 };
  it.each([
    ['a plain hand stroke', base, false],
    ['an explicit round cap', { ...base, cap: 'round' }, false],
    ['a butt cap', { ...base, cap: 'butt' }, true],
    ['a join', { ...base, join: 'miter' }, true],
    ['a clip', { ...base, clip: { top: 0.1 } }, true],
    ['a shear', { ...base, shear: { k: 0.1, y0: 0.78 } }, true],
    ['a point width', { ...base, points: [{ x: 0.1, y: 0.1, w: 0.02 }] }, true],
    ['an outline', { ...base, outline: [[{ x: 0, y: 0, smooth: false, hin: null, hout: null }]] }, true],
  ] as [string, Stroke, boolean][])('%s → %s', (_name, stroke, expected) => {
    expect(needsGeneralOutliner(stroke)).toBe(expected);
  });
});

describe('polygonProblems', () => {
  it.each([
    ['a square', [{ x: 0, y: 0 }, { x: 1, y: 0 }, { x: 1, y: 1 }, { x: 0, y: 1 }], []],
    ['a bow tie', [{ x: 0, y: 0 }, { x: 1, y: 1 }, { x: 1, y: 0 }, { x: 0, y: 1 }], ['crosses itself 1 time(s)']],
    ['two points', [{ x: 0, y: 0 }, { x: 1, y: 1 }], ['only 2 points', 'no area']],
    ['a NaN', [{ x: 0, y: 0 }, { x: NaN, y: 0 }, { x: 1, y: 1 }], ['a coordinate is not finite']],
  ] as [string, Vec[], string[]][])('%s', (_name, poly, expected) => {
    expect(polygonProblems(poly).filter((p) => p !== 'no area' || expected.includes(p))).toEqual(expected);
  });
});

describe('outlines of many random strokes', () => {
  it('are finite, simple, closed polygons with outers positive and holes negative', () => {
    const random = seededRandom(20261215);
    const failures: string[] = [];
    for (let n = 0; n < 600; n++) {
      const stroke = randomStroke(random, 1 + Math.floor(random() * 9));
      const polys = outlineStroke(stroke);
      const closed = stroke.points.length >= 5 && distance(stroke.points[0], stroke.points[stroke.points.length - 1]) < 1e-6;
      polys.forEach((poly, i) => {
        const problems = polygonProblems(poly);
        const wantPositive = i === 0;
        if ((signedArea(poly) > 0) !== wantPositive) problems.push(`turns the wrong way (${i === 0 ? 'outer' : 'hole'})`);
        if (problems.length) failures.push(`stroke ${n}: polygon ${i}: ${problems.join(', ')}\n${JSON.stringify(stroke)}`);
      });
      if (polys.length > (closed ? 2 : 1)) failures.push(`stroke ${n}: ${polys.length} polygons`);
    }
    expect(failures.slice(0, 5)).toEqual([]);
  }, 30_000);
});
