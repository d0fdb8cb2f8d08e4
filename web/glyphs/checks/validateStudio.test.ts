import { describe, expect, it } from 'vitest';
import type { Stroke } from '../types';
import { polylineCrossesItself, validateStudio } from './validateStudio';

const line = (points: [number, number][], size = 0.03): Stroke => ({ points: points.map(([x, y]) => ({ x, y })), size });

describe('validateStudio', () => {
  it.each([
    ['an empty letter is a note', { q: [] }, [['info', 'q', 'no-strokes', "'q' has no strokes, so it will be omitted from the font."]]],
    ['a pen with no width', { a: [line([[0, 0], [1, 1]], 0.0005)] }, [['warn', 'a', 'degenerate-brush', "'a' stroke 1: brush size is too small to produce a visible outline."]]],
    ['a non-finite size', { a: [line([[0, 0], [1, 1]], NaN)] }, [['warn', 'a', 'degenerate-brush', "'a' stroke 1: brush size is too small to produce a visible outline."]]],
    ['a stroke whose points all sit within 1e-4', { b: [line([[0.5, 0.5]]), line([])] }, [['warn', 'b', 'empty-stroke', "'b' stroke 2: no points captured. Did the gesture register?"]]],
    ['a figure eight crosses itself', { s: [line([[0.2, 0.2], [0.8, 0.8], [0.8, 0.2], [0.2, 0.8]])] }, [['warn', 's', 'self-intersection', "'s' stroke 1: the path crosses itself. The rendered glyph may have unintended cutouts."]]],
    ['a V does not', { V: [line([[0.2, 0.1], [0.5, 0.8], [0.8, 0.1]])] }, []],
    ['a stroke with an outline is not tested', { o: [{ points: [], size: 0, outline: [[]] }] }, []],
    ['keys of more than one character are ignored', { ab: [] }, []],
  ])('%s', (_, strokes, want) => {
    const result = validateStudio(strokes as Record<string, Stroke[]>);
    expect(result.issues.map((i) => [i.severity, i.letter, i.kind, i.message])).toEqual(want);
    expect(result.warnCount + result.infoCount).toBe(want.length);
  });

  it.each([
    ['a closed square loop (ends meet, nothing crosses)', [[0, 0], [1, 0], [1, 1], [0, 1], [0, 0]], false],
    ['a zigzag', [[0, 0], [1, 1], [2, 0], [3, 1], [4, 0]], false],
    ['a loop that crosses its start', [[0, 0.5], [2, 0.5], [1, 1], [1, 0]], true],
    ['touching at a vertex is not a proper crossing', [[0, 0], [2, 0], [1, 1], [1, 0]], false],
  ])('crossing test: %s', (_, pts, want) => {
    expect(polylineCrossesItself((pts as [number, number][]).map(([x, y]) => ({ x, y })))).toBe(want);
  });

  it('a 16,000-point wave that never crosses itself passes', () => {
    const points = Array.from({ length: 16_000 }, (_, i) => ({ x: i / 16_000, y: 0.5 + 0.001 * Math.sin(i) }));
    expect(polylineCrossesItself(points)).toBe(false);
  });
});
