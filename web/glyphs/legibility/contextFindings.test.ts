import { describe, expect, it } from 'vitest';
import { contextFindings, SOURCES } from './contextFindings';

const m = { capH: 0.64, xh: 0.36, thin: 0.03 };

describe('size findings for the use context', () => {
  it('finds 10 pt body text at 40 cm with a 0.36 em x-height too small (1.27 mm, about 0.18°)', () => {
    const [angle] = contextFindings(m, { kind: 'body', pt: 10, cm: 40 });
    expect(angle.level).toBe('risk');
    expect(angle.text).toBe('At 10 pt read from 40 cm, the x-height is 1.27 mm (0.18°). Reading slows below about 0.2° (1.4 mm at 40 cm): set it larger, or raise the x-height.');
  });

  it.each([
    [12, 'watch'],
    [16, 'ok'],
  ])('at %d pt the angle is %s', (pt, level) => expect(contextFindings(m, { kind: 'body', pt, cm: 40 })[0].level).toBe(level));

  it.each([
    [0.02, 'risk'],
    [0.04, 'watch'],
    [0.06, 'ok'],
  ])('a thin stroke of %d em at 10 pt is %s', (thin, level) => expect(contextFindings({ ...m, thin }, { kind: 'body', pt: 10, cm: 40 })[1].level).toBe(level));

  it('reads a 72 pt poster with 0.64 em capitals to about 19 ft, short of 20 ft', () => {
    expect(contextFindings(m, { kind: 'poster', pt: 72, feet: 20, caps: false })).toEqual([
      { id: 'poster-distance', level: 'risk', source: SOURCES.ussc, text: "At 72 pt the capitals are 0.64 in tall: readable to about 19 ft, short of 20 ft. Each inch of capital height reads about 30 ft (the sign industry's average)." },
    ]);
    expect(contextFindings(m, { kind: 'poster', pt: 144, feet: 20, caps: true })[0].level).toBe('ok');
  });

  it('asks 1.125 in capitals of a sign read from 10 ft', () => {
    const [small] = contextFindings(m, { kind: 'sign', pt: 72, feet: 10 });
    expect(small).toMatchObject({ level: 'risk', text: 'A sign read from 10 ft needs capitals at least 1.13 in tall (5/8 in, plus 1/8 in per foot past 6 ft, for a sign 40 to 70 in off the floor); at 72 pt yours are 0.64 in.' });
    const [large] = contextFindings(m, { kind: 'sign', pt: 144, feet: 10 });
    expect(large).toMatchObject({ level: 'ok', text: 'At 144 pt the capitals are 1.28 in, above the 1.13 in a sign read from 10 ft needs.' });
  });
});
