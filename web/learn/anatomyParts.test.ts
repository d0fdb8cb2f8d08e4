import { describe, expect, it } from 'vitest';
import { ANATOMY_PARTS, emEnAnswer, partNamed, rightAnswer, wrongAnswer } from './anatomyParts';

describe('the anatomy parts', () => {
  it('are the twenty-five parts of the drill, each with its three texts', () => {
    expect(ANATOMY_PARTS.map((p) => p.name)).toEqual([
      'baseline', 'cap line', 'meanline', 'x-height', 'point size', 'counter', 'stroke', 'stem', 'ascender', 'descender',
      'serif', 'bowl', 'bracket', 'body clearance', 'crossbar', 'arm', 'leg', 'terminal', 'sidebearings', 'apex', 'spine',
      'ear', 'link', 'eye', 'tail',
    ]);
    for (const p of ANATOMY_PARTS) for (const text of [p.definition, p.everyday, p.hint]) expect(text).toMatch(/^.{10,}[.]$/);
  });

  it('answers right and wrong picks in whole sentences', () => {
    const baseline = partNamed('baseline')!;
    expect(rightAnswer(baseline)).toBe(`Yes, the baseline. The line the letters sit on. ${baseline.everyday}`);
    expect(wrongAnswer(baseline, partNamed('meanline'))).toBe(
      'That one is the meanline: the line the tops of flat lowercase letters reach. Look again. Find where the feet of n and H rest.',
    );
    expect(wrongAnswer(baseline, undefined)).toBe('Not that one. Try again.');
  });
});

describe('emEnAnswer', () => {
  it.each([
    [12, 12, 6, 'Yes. In 12 pt type, one em is 12 points, the size of the type itself, and one en is half of it, 6 points.'],
    [12, 10, 5, 'An em is as big as the type size. Look at the size again.'],
    [12, 24, 6, 'One em is the type size itself, so in 12 pt type it is 12 points.'],
    [12, 12, 12, 'An en is half of an em.'],
    [12, 12, 4, 'One en is half an em: 12 divided by 2 is 6.'],
  ])('%i pt: em %i, en %i', (size, em, en, text) => expect(emEnAnswer(size, em, en)).toBe(text));
});
