import { describe, expect, it } from 'vitest';
import type { Contour, ContourNode, Vec } from '../types';
import { toQuadratic, type QuadContour } from './quadratic';
import { cubicAt, segmentCubic } from './flatten';
import { fitContours } from './fit';
import { outlineStroke } from './stroke';
import { distance, signedArea } from './geometry';
import { randomStroke, ringPath, seededRandom } from './random-shapes';

const UNITS = 1000;
/** Work area to font units, y up with the baseline at 0. */
const toFont = (p: Vec): Vec => ({ x: p.x * UNITS, y: (0.78 - p.y) * UNITS });
const identity = (p: Vec): Vec => ({ x: p.x, y: p.y });

const node = (x: number, y: number, hin: Vec | null = null, hout: Vec | null = null, smooth = false): ContourNode => ({
  x,
  y,
  smooth,
  hin,
  hout,
});

const square: Contour = [node(0.2, 0.2), node(0.8, 0.2), node(0.8, 0.8), node(0.2, 0.8)];

/** A circle of four cubic arcs, turning positive in the work area. */
function circle(cx: number, cy: number, r: number): Contour {
  const k = 0.5523 * r;
  return [
    node(cx + r, cy, { x: cx + r, y: cy - k }, { x: cx + r, y: cy + k }, true),
    node(cx, cy + r, { x: cx + k, y: cy + r }, { x: cx - k, y: cy + r }, true),
    node(cx - r, cy, { x: cx - r, y: cy + k }, { x: cx - r, y: cy - k }, true),
    node(cx, cy - r, { x: cx - k, y: cy - r }, { x: cx + k, y: cy - r }, true),
  ];
}

const onCurveArea = (c: QuadContour) => signedArea(c.points.filter((p) => p.onCurve));

function quadSamples(contour: QuadContour, perSpan = 40): Vec[] {
  // Expand implied on-curve points between consecutive off-curve points, then sample each span.
  const pts = contour.points;
  const out: Vec[] = [];
  const n = pts.length;
  for (let i = 0; i < n; i++) {
    const p = pts[i];
    if (!p.onCurve) continue;
    const q = pts[(i + 1) % n];
    if (q.onCurve) {
      for (let k = 0; k < perSpan; k++) out.push({ x: p.x + ((q.x - p.x) * k) / perSpan, y: p.y + ((q.y - p.y) * k) / perSpan });
      continue;
    }
    const r = pts[(i + 2) % n];
    for (let k = 0; k < perSpan; k++) {
      const t = k / perSpan;
      const mt = 1 - t;
      out.push({ x: mt * mt * p.x + 2 * mt * t * q.x + t * t * r.x, y: mt * mt * p.y + 2 * mt * t * q.y + t * t * r.y });
    }
  }
  return out;
}

describe('toQuadratic', () => {
  it('keeps straight segments straight: no off-curve point', () => {
    const [quad] = toQuadratic([square], toFont, 1, true);
    expect(quad.points.every((p) => p.onCurve)).toBe(true);
    expect(quad.points).toHaveLength(4);
  });

  it('maps a lone curve of one piece exactly when the cubic is a raised quadratic', () => {
    // The cubic (0,0) (2/3·c) ... is the quadratic with control c = (0.5, 0.2) written as a cubic.
    const a = { x: 0.2, y: 0.6 };
    const c = { x: 0.5, y: 0.2 };
    const b = { x: 0.8, y: 0.6 };
    const c1 = { x: a.x + (2 / 3) * (c.x - a.x), y: a.y + (2 / 3) * (c.y - a.y) };
    const c2 = { x: b.x + (2 / 3) * (c.x - b.x), y: b.y + (2 / 3) * (c.y - b.y) };
    const [quad] = toQuadratic([[node(a.x, a.y, null, c1), node(b.x, b.y, c2, null), node(0.5, 0.7)]], identity, 1e-9, false);
    expect(quad.points[0]).toEqual({ ...a, onCurve: true });
    expect(quad.points[1].onCurve).toBe(false);
    expect(quad.points[1].x).toBeCloseTo(c.x, 12);
    expect(quad.points[1].y).toBeCloseTo(c.y, 12);
    expect(quad.points.slice(2).map((p) => p.onCurve)).toEqual([true, true]);
  });

  it.each([
    ['outer, outer clockwise', false, true, -1],
    ['outer, outer counter-clockwise', false, false, 1],
    ['hole, outer clockwise', true, true, 1],
    ['hole, outer counter-clockwise', true, false, -1],
  ])('turns an %s contour the required way in font units', (_name, hole, outerClockwise, sign) => {
    const source = hole ? [...square].reverse() : square;
    const [quad] = toQuadratic([source], toFont, 1, outerClockwise);
    expect(Math.sign(onCurveArea(quad))).toBe(sign);
    expect(quad.points[0]).toEqual({ ...toFont(source[0]), onCurve: true });
  });

  it('turns a curved outer clockwise and its counter the other way', () => {
    const outer = circle(0.5, 0.5, 0.3);
    const counter = [...circle(0.5, 0.5, 0.15)].reverse().map((n) => ({ ...n, hin: n.hout, hout: n.hin }));
    const [o, h] = toQuadratic([outer, counter], toFont, 1, true);
    expect(onCurveArea(o)).toBeLessThan(0);
    expect(onCurveArea(h)).toBeGreaterThan(0);
  });

  it.each([
    ['one node', [node(0.1, 0.1)], 0],
    ['two nodes, straight', [node(0.1, 0.1), node(0.5, 0.5)], 0],
    ['two nodes with a curve', [node(0.1, 0.1, null, { x: 0.3, y: 0 }), node(0.5, 0.5)], 1],
    ['three nodes', [node(0.1, 0.1), node(0.5, 0.5), node(0.1, 0.5)], 1],
  ] as [string, Contour, number][])('keeps %s → %i contour(s)', (_name, contour, count) => {
    expect(toQuadratic([contour], toFont, 1, true)).toHaveLength(count);
  });

  it('stays within its tolerance of every cubic it converts', () => {
    const random = seededRandom(7);
    const contours: Contour[] = [circle(0.5, 0.5, 0.3), circle(0.5, 0.5, 0.02)];
    for (let n = 0; n < 40; n++) contours.push(...fitContours(outlineStroke(randomStroke(random, 2 + Math.floor(random() * 6)))));
    contours.push(...fitContours([ringPath({ x: 0.5, y: 0.5 }, 0.4, 0.1, 80).slice(0, -1)]));
    for (const tolerance of [1, 0.25]) {
      for (const contour of contours) {
        // Outers and holes are consistent here, so nothing is reversed and the points follow the nodes.
        const [quad] = toQuadratic([contour], toFont, tolerance, true);
        const pts = quad.points;
        const nodeAt: number[] = [];
        let search = 0;
        for (const n of contour) {
          const m = toFont(n);
          while (!(pts[search].onCurve && pts[search].x === m.x && pts[search].y === m.y)) search++;
          nodeAt.push(search);
        }
        contour.forEach((_, i) => {
          const cubic = segmentCubic(contour, i);
          if (!cubic) return;
          const mapped = cubic.map(toFont);
          const span = pts.slice(nodeAt[i], i + 1 < contour.length ? nodeAt[i + 1] + 1 : pts.length).concat(i + 1 < contour.length ? [] : [pts[0]]);
          const count = span.filter((p) => !p.onCurve).length;
          expect(count).toBeGreaterThan(0);
          for (let k = 0; k < count; k++) {
            const [a, c, b] = span.slice(2 * k, 2 * k + 3);
            let error = 0;
            for (let j = 0; j <= 32; j++) {
              const t = j / 32;
              const mt = 1 - t;
              const q = { x: mt * mt * a.x + 2 * mt * t * c.x + t * t * b.x, y: mt * mt * a.y + 2 * mt * t * c.y + t * t * b.y };
              error = Math.max(error, distance(q, cubicAt(mapped, (k + t) / count)));
            }
            if (count < 8) expect(error).toBeLessThan(tolerance * 1.05);
          }
        });
      }
    }
  }, 30_000);

  it('cuts a curve into at most eight pieces', () => {
    // A large, tight S: even eight pieces cannot meet a tolerance of a thousandth of a unit.
    const s: Contour = [node(0.1, 0.5, null, { x: 0.9, y: -2 }), node(0.9, 0.5, { x: 0.1, y: 3 }, null), node(0.5, 0.9)];
    const [quad] = toQuadratic([s], toFont, 0.001, true);
    expect(quad.points.filter((p) => !p.onCurve)).toHaveLength(8);
  });
});
