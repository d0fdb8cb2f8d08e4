import { describe, expect, it } from 'vitest';
import { constructLetter, DEFAULT_PARAMS } from '../letters';
import type { Stroke } from '../types';
import type { Origin } from './designStore';
import { generateAllMessage, generateLetters, lettersToGenerate, mergeGenerated } from './regenerate';

const line: Stroke = { points: [{ x: 0.5, y: 0.2 }, { x: 0.5, y: 0.78 }], size: 0.05 };
const old: Stroke = { points: [{ x: 0.1, y: 0.1 }], size: 0.01 };

describe('letters from the dials', () => {
  it.each<[string, Record<string, Stroke[]>, Record<string, Origin>, string | null, string[]]>([
    ['generated and empty letters are asked for', { a: [old] }, { a: 'generated' }, null, ['a', 'b', 'c']],
    ['a hand letter is not', { a: [line] }, { a: 'hand' }, null, ['b', 'c']],
    ['strokes without an origin count as hand-made', { b: [line] }, {}, null, ['a', 'c']],
    ['an empty letter marked hand stays blank paper', {}, { c: 'hand' }, null, ['a', 'b']],
    ['the letter being sketched is left alone', {}, {}, 'b', ['a', 'c']],
  ])('%s', (_, strokes, origin, except, want) => {
    expect(lettersToGenerate(['a', 'b', 'c'], strokes, origin, except)).toEqual(want);
  });

  it('an answer never lands on a letter that became hand-made or is being sketched while the worker ran', () => {
    const generated = { a: [line], b: [line], c: [line] };
    const merged = mergeGenerated({ a: [old], b: [old], c: [old] }, { a: 'generated', b: 'hand', c: 'generated' }, generated, 'c');
    expect(merged).toEqual({ strokes: { a: [line], b: [old], c: [old] }, origin: { a: 'generated', b: 'hand', c: 'generated' } });
  });

  it('an answer with nothing left to fold in changes nothing', () => {
    expect(mergeGenerated({ b: [old] }, { b: 'hand' }, { b: [line] }, null)).toBeNull();
  });

  it('a hidden adjustment keeps its stroke out of the regenerated letter', () => {
    const engine = constructLetter('A', DEFAULT_PARAMS).strokes;
    const out = generateLetters(DEFAULT_PARAMS, { A: { 0: { hidden: true } } }, ['A', 'B']);
    expect(out.A).toEqual(engine.slice(1));
    expect(out.B.length).toBeGreaterThan(0);
  });
});

describe('the message after drawing every letter', () => {
  it.each([
    [143, 143, 0, 'Drew 143 of 143 letters from these dials. Every letter shares the same DNA, so the alphabet has one rhythm. Open the alphabet to read the line, then export the TTF when it feels right.'],
    [142, 143, 1, 'Drew 142 of 143 letters from these dials. 1 you drew by hand was left alone. Open the alphabet to read the line, then export the TTF when it feels right.'],
    [140, 143, 3, 'Drew 140 of 143 letters from these dials. 3 you drew by hand were left alone. Open the alphabet to read the line, then export the TTF when it feels right.'],
  ])('%d of %d with %d by hand', (drew, total, hand, want) => expect(generateAllMessage(drew, total, hand)).toBe(want));
});
