import { describe, expect, it } from 'vitest';
import type { Contour, ContourNode, Vec } from '../types';
import { deleteNode, deleteNodes, insertNode, moveHandle, moveNode, moveNodes, nearestPoint, toggleSmooth } from './nodes';
import { cubicAt, segmentCubic, segmentPoint } from '../outline/flatten';
import { fitContours } from '../outline/fit';
import { outlineStroke } from '../outline/stroke';
import { seededRandom } from '../outline/random-shapes';

const node = (x: number, y: number, hin: Vec | null = null, hout: Vec | null = null, smooth = false): ContourNode => ({
  x,
  y,
  smooth,
  hin,
  hout,
});

/** A square with straight sides and a curved bottom edge between nodes 2 and 3. */
const shape = (): Contour[] => [
  [
    node(0.2, 0.2),
    node(0.8, 0.2),
    node(0.8, 0.8, null, { x: 0.7, y: 0.95 }),
    node(0.2, 0.8, { x: 0.3, y: 0.95 }, null),
  ],
  [node(0.4, 0.4), node(0.5, 0.4), node(0.5, 0.5), node(0.4, 0.5)],
];

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object') {
    Object.freeze(value);
    for (const v of Object.values(value)) deepFreeze(v);
  }
  return value;
}

const cross = (a: Vec, b: Vec) => a.x * b.y - a.y * b.x;

/** Compares points or nodes up to rounding. */
function expectNear(actual: unknown, expected: unknown): void {
  const round = (v: unknown): unknown =>
    typeof v === 'number' ? Math.round(v * 1e12) / 1e12 : v && typeof v === 'object' ? Object.fromEntries(Object.entries(v).map(([k, x]) => [k, round(x)])) : v;
  expect(round(actual)).toEqual(round(expected));
}

describe('moveNodes', () => {
  it('moves the nodes and both their handles, once each', () => {
    const input = deepFreeze(shape());
    const out = moveNodes(input, [{ contour: 0, node: 2 }, { contour: 0, node: 2 }], 0.1, -0.05);
    expectNear(out[0][2], node(0.9, 0.75, null, { x: 0.8, y: 0.9 }));
    expect(out[0][3]).toBe(input[0][3]);
    expect(out[1]).toBe(input[1]);
    expect(moveNode(input, { contour: 0, node: 2 }, 0.1, -0.05)).toEqual(out);
  });

  it.each([
    ['a missing contour', [{ contour: 5, node: 0 }], 0.1],
    ['a missing node', [{ contour: 0, node: 9 }], 0.1],
    ['a distance that is not a number', [{ contour: 0, node: 0 }], NaN],
  ])('changes nothing for %s', (_name, refs, dx) => {
    const input = deepFreeze(shape());
    expect(moveNodes(input, refs, dx, 0)).toEqual(input);
  });
});

describe('moveHandle', () => {
  const smoothNode = () => [[node(0.5, 0.5, { x: 0.4, y: 0.5 }, { x: 0.7, y: 0.5 }, true), node(0.9, 0.9), node(0.1, 0.9)]];

  it('turns the opposite handle of a smooth node straight away, keeping its length', () => {
    const out = moveHandle(deepFreeze(smoothNode()), { contour: 0, node: 0 }, 'hout', { x: 0.5, y: 0.8 });
    expect(out[0][0].hout).toEqual({ x: 0.5, y: 0.8 });
    expect(out[0][0].hin!.x).toBeCloseTo(0.5, 12);
    expect(out[0][0].hin!.y).toBeCloseTo(0.4, 12);
  });

  it('leaves the other handle of a corner node alone', () => {
    const corner = smoothNode();
    corner[0][0].smooth = false;
    const out = moveHandle(deepFreeze(corner), { contour: 0, node: 0 }, 'hin', { x: 0.5, y: 0.2 });
    expect(out[0][0]).toEqual(node(0.5, 0.5, { x: 0.5, y: 0.2 }, { x: 0.7, y: 0.5 }));
  });

  it('adds a handle where there was none', () => {
    const out = moveHandle(deepFreeze(shape()), { contour: 0, node: 0 }, 'hout', { x: 0.3, y: 0.1 });
    expect(out[0][0].hout).toEqual({ x: 0.3, y: 0.1 });
    expect(segmentCubic(out[0], 0)).not.toBeNull();
  });
});

describe('insertNode', () => {
  it('puts a corner node on a straight segment', () => {
    const out = insertNode(deepFreeze(shape()), 0, 0, 0.25);
    expect(out[0]).toHaveLength(5);
    expectNear(out[0][1], node(0.35, 0.2));
  });

  it('splits a curve without changing its shape', () => {
    const input = deepFreeze(shape());
    const original = segmentCubic(input[0], 2)!;
    const out = insertNode(input, 0, 2, 0.3);
    const added = out[0][3];
    expect(added.smooth).toBe(true);
    expect(Math.abs(cross({ x: added.hin!.x - added.x, y: added.hin!.y - added.y }, { x: added.hout!.x - added.x, y: added.hout!.y - added.y }))).toBeLessThan(1e-12);
    for (const t of [0, 0.1, 0.2, 0.3, 0.45, 0.7, 1]) {
      const expected = cubicAt(original, t);
      const got = t <= 0.3 ? segmentPoint(out[0], 2, t / 0.3) : segmentPoint(out[0], 3, (t - 0.3) / 0.7);
      expect(got.x).toBeCloseTo(expected.x, 12);
      expect(got.y).toBeCloseTo(expected.y, 12);
    }
  });

  it('wraps round on the closing segment', () => {
    const out = insertNode(deepFreeze(shape()), 1, 3, 0.5);
    expectNear(out[1][4], node(0.4, 0.45));
  });
});

describe('deleteNodes', () => {
  const polygon = (n: number): Contour => Array.from({ length: n }, (_, k) => node(Math.cos(k), Math.sin(k)));
  it.each([
    [5, [0], 4],
    [4, [1], 3],
    [3, [0], 0],
    [5, [0, 1, 2], 0],
    [6, [0, 1, 2], 3],
  ])('a contour of %i nodes losing %j keeps %i', (size, gone, left) => {
    const out = deleteNodes(deepFreeze([polygon(size)]), gone.map((n) => ({ contour: 0, node: n })));
    expect(out.length === 0 ? 0 : out[0].length).toBe(left);
  });

  it('removes a contour once deleting has brought it to three nodes', () => {
    let contours: Contour[] = [polygon(6), polygon(4)];
    const sizes: number[] = [];
    while (contours.length === 2) {
      contours = deleteNode(contours, { contour: 0, node: 0 });
      sizes.push(contours.length === 2 ? contours[0].length : 0);
    }
    expect(sizes).toEqual([5, 4, 3, 0]);
    expect(contours).toEqual([polygon(4)]);
  });
});

describe('toggleSmooth', () => {
  it('lines up both handles of a corner that becomes smooth, keeping their lengths', () => {
    const input = deepFreeze([[node(0.5, 0.5, { x: 0.5, y: 0.3 }, { x: 0.8, y: 0.5 }), node(0.9, 0.9), node(0.1, 0.9)]]);
    const [n] = toggleSmooth(input, { contour: 0, node: 0 })[0];
    expect(n.smooth).toBe(true);
    const hin = { x: n.hin!.x - 0.5, y: n.hin!.y - 0.5 };
    const hout = { x: n.hout!.x - 0.5, y: n.hout!.y - 0.5 };
    expect(Math.hypot(hin.x, hin.y)).toBeCloseTo(0.2, 12);
    expect(Math.hypot(hout.x, hout.y)).toBeCloseTo(0.3, 12);
    expect(cross(hin, hout)).toBeCloseTo(0, 12);
    expect(hin.x * hout.x + hin.y * hout.y).toBeLessThan(0);
  });

  it('turns a smooth node into a corner without moving its handles', () => {
    const input = deepFreeze([[node(0.5, 0.5, { x: 0.4, y: 0.5 }, { x: 0.6, y: 0.5 }, true), node(0.9, 0.9), node(0.1, 0.9)]]);
    expect(toggleSmooth(input, { contour: 0, node: 0 })[0][0]).toEqual({ ...input[0][0], smooth: false });
  });
});

describe('nearestPoint', () => {
  it.each([
    [{ x: 0.81, y: 0.5 }, 0, 1, 0.5],
    [{ x: 0.45, y: 0.39 }, 1, 0, 0.5],
    [{ x: 0.19, y: 0.19 }, 0, 0, 0],
  ])('finds the sample nearest to %j', (p, contour, segment, parameter) => {
    const hit = nearestPoint(shape(), p)!;
    expect(hit).toMatchObject({ contour });
    const expected = segmentPoint(shape()[contour], segment, parameter);
    expectNear(segmentPoint(shape()[hit.contour], hit.segment, hit.parameter), expected);
    expect(hit.distance).toBeCloseTo(Math.hypot(p.x - expected.x, p.y - expected.y), 12);
  });

  it('finds nothing on an empty letter', () => {
    expect(nearestPoint([], { x: 0, y: 0 })).toBeNull();
  });
});

describe('a long random editing session', () => {
  it('keeps every contour closed, of three nodes or more, with finite coordinates', () => {
    const random = seededRandom(99);
    let contours: Contour[] = fitContours(outlineStroke({ points: [{ x: 0.2, y: 0.2 }, { x: 0.5, y: 0.8 }, { x: 0.8, y: 0.2 }], size: 0.1, cap: 'butt' }));
    contours = contours.concat(fitContours(outlineStroke({ points: [{ x: 0.5, y: 0.5 }], size: 0.3 })));
    for (let step = 0; step < 400 && contours.length > 0; step++) {
      // Frozen, so any write into the input throws.
      deepFreeze(contours);
      const c = Math.floor(random() * contours.length);
      const ref = { contour: c, node: Math.floor(random() * contours[c].length) };
      const op = Math.floor(random() * 5);
      if (op === 0) contours = moveNodes(contours, [ref], random() * 0.02 - 0.01, random() * 0.02 - 0.01);
      else if (op === 1) contours = moveHandle(contours, ref, random() < 0.5 ? 'hin' : 'hout', { x: random(), y: random() });
      else if (op === 2) contours = insertNode(contours, c, ref.node, random());
      else if (op === 3 && random() < 0.3) contours = deleteNodes(contours, [ref]);
      else contours = toggleSmooth(contours, ref);
      for (const contour of contours) {
        expect(contour.length).toBeGreaterThanOrEqual(3);
        for (const n of contour) {
          for (const v of [n.x, n.y, n.hin?.x ?? 0, n.hin?.y ?? 0, n.hout?.x ?? 0, n.hout?.y ?? 0]) expect(Number.isFinite(v)).toBe(true);
        }
      }
    }
  }, 30_000);
});
