// Refining a sketch against the real engine on loopback: the cleaned outline comes back with the
// mean pen width of the strokes sent; a refused request or a nonsense answer is a failure.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
// @ts-expect-error: the engine's test helpers are plain JavaScript modules.
import { startEngine } from '../../../engine/test/helpers.mjs';
import type { Stroke } from '../types';
import { isRefinedOutline, refineSketch } from './refine';

let engine: { url: string; token: string; close: () => Promise<void> };
beforeAll(async () => {
  engine = await startEngine();
});
afterAll(() => engine.close());

const toEngine = (token: string) =>
  ((input: RequestInfo | URL, init: RequestInit = {}) =>
    fetch(`${engine.url}${String(input)}`, { ...init, headers: { ...(init.headers as Record<string, string>), 'x-typestead-token': token } })) as typeof fetch;

const n: Stroke[] = [
  { points: [{ x: 0.35, y: 0.42 }, { x: 0.351, y: 0.6 }, { x: 0.35, y: 0.78 }], size: 0.04 },
  { points: [{ x: 0.35, y: 0.52 }, { x: 0.5, y: 0.42 }, { x: 0.65, y: 0.52 }, { x: 0.65, y: 0.78 }], size: 0.06 },
];

describe('sketch refinement', () => {
  it('keeps the cleaned outline and the mean width of the strokes sent', async () => {
    const answer = await refineSketch(toEngine(engine.token), 'n', n, null);
    expect(isRefinedOutline(answer)).toBe(true);
    expect(answer.paths.length).toBeGreaterThan(0);
    expect(answer.sourceStrokeWidth).toBeCloseTo(0.05, 10);
  });

  it('fails on a refused request and on an answer without an outline', async () => {
    await expect(refineSketch(toEngine('wrong'), 'n', n, null)).rejects.toThrow(/^server 4\d\d$/);
    const nonsense = (async () => Response.json({ paths: 'M0 0' })) as unknown as typeof fetch;
    await expect(refineSketch(nonsense, 'n', n, null)).rejects.toThrow('the refinement answer has no outline');
  });
});
