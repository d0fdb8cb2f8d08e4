import { describe, expect, it } from 'vitest';
import { ANATOMY_PARTS, LINE_PARTS, drillRounds, partRounds, emEnAnswer, partNamed, rightAnswer, wrongAnswer } from './anatomyParts';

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

describe('drillRounds', () => {
  function seeded(seed: number) {
    let state = seed;
    return () => {
      state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
      return state / 2 ** 32;
    };
  }

  it('starts on the baseline, asks each line once, then six other parts among three choices', () => {
    const random = seeded(7);
    for (let drill = 0; drill < 50; drill++) {
      const rounds = drillRounds(random);
      expect(rounds[0].part.name).toBe('baseline');
      expect(rounds.slice(0, 4).map((r) => r.part.name).sort()).toEqual([...LINE_PARTS].sort());
      const named = rounds.slice(4);
      expect(named).toHaveLength(6);
      expect(new Set(named.map((r) => r.part)).size).toBe(6);
      for (const round of named) {
        expect(round.kind).toBe('named');
        expect(round.choices).toContain(round.part);
        expect(new Set(round.choices).size).toBe(3);
        expect(round.choices.some((c) => (LINE_PARTS as readonly string[]).includes(c.name))).toBe(false);
      }
    }
  });

  it('draws from all twenty-five parts over a few drills, and the right choice moves', () => {
    const random = seeded(11);
    const asked = new Set<string>();
    const places = new Set<number>();
    for (let drill = 0; drill < 20; drill++) {
      for (const round of drillRounds(random)) {
        asked.add(round.part.name);
        if (round.kind === 'named') places.add(round.choices.indexOf(round.part));
      }
    }
    expect(asked.size).toBe(ANATOMY_PARTS.length);
    expect([...places].sort()).toEqual([0, 1, 2]);
  });

  it('asks a part some face shows on that face, by its dot, and any other part by description', () => {
    // A serif face with a two-storey g, and a sans without either.
    const shown = ['stem', 'crossbar', 'bowl', 'counter', 'eye', 'descender', 'apex', 'spine'];
    const faces = [new Set([...shown, 'serif', 'ear']), new Set(shown)];
    const random = seeded(3);
    const kinds = new Set<string>();
    for (let drill = 0; drill < 100; drill++) {
      for (const round of partRounds(random, faces)) {
        kinds.add(round.kind);
        if (!faces[0].has(round.part.name)) {
          expect(round.kind).toBe('named');
          continue;
        }
        expect(['dot', 'find']).toContain(round.kind);
        expect(faces[round.face!].has(round.part.name)).toBe(true);
        if (round.kind === 'dot') {
          expect(round.choices).toContain(round.part);
          expect(new Set(round.choices).size).toBe(3);
          for (const c of round.choices) expect(faces[round.face!].has(c.name)).toBe(true);
        }
      }
    }
    expect([...kinds].sort()).toEqual(['dot', 'find', 'named']);
  });
});
