import { describe, expect, it } from 'vitest';
import { analyseText, pairsToMeasure, shapeClass, suggestedNudge, verdictFor, type PairToMeasure, type Verdict } from './rules';

/** A measure that answers a fixed kerning per pair (0 when not listed). */
const measured = (values: Record<string, number>) => (pairs: readonly PairToMeasure[]) => pairs.map((p) => values[p.left + p.right] ?? 0);

describe('shape classes', () => {
  it.each([
    ['A', 'slanted-r'],
    ['o', 'round'],
    ['n', 'vertical'],
    ['T', 'open-top'],
    ['l', 'open-bottom'],
    ['.', 'punctuation'],
    [' ', 'space'],
    ['z', 'other'],
    ['7', 'other'],
  ])('%j is %s', (ch, cls) => expect(shapeClass(ch)).toBe(cls));
});

describe('verdicts', () => {
  it.each([
    [-0.092, 'kiss'],
    [-0.08, 'good'],
    [-0.073, 'ok'],
    [-0.06, 'off'],
    [0, 'bad'],
  ] as const)('AV measured at %d is %s', (m, verdict) => expect(verdictFor(m, -0.092, 0.02)).toBe(verdict));
});

describe('analyseText', () => {
  it('AVA: one finding, AV; VA has no rule', () => {
    const findings = analyseText('AVA', measured({ AV: -0.05, VA: -0.05 }));
    expect(findings.map((f) => f.pairKey)).toEqual(['AV']);
    expect(findings[0]).toMatchObject({ index: 0, idealKernEm: -0.092, verdict: 'bad' });
    expect(findings[0].deltaEm).toBeCloseTo(0.042);
    expect(findings[0].suggestedAdjustEm).toBeCloseTo(-0.042);
  });

  it('drops a class-rule pair that already looks right, keeps one that is far off', () => {
    expect(analyseText('oo', measured({ oo: -0.01 }))).toEqual([]);
    const [far] = analyseText('oo', measured({ oo: 0.02 }));
    expect(far.verdict).toBe('bad');
  });

  it('keeps a table pair whatever its verdict', () => {
    expect(analyseText('To', measured({ To: -0.092 }))[0].verdict).toBe('kiss');
  });

  it('skips pairs across a line break or a space', () => {
    expect(pairsToMeasure('T\no T o')).toEqual([]);
  });

  it('"T." uses its table entry, not the punctuation rule', () => {
    const [pair] = pairsToMeasure('T.');
    expect(pair).toMatchObject({ fromTable: true, rule: { ideal: -0.11, tolerance: 0.024 } });
    expect(pairsToMeasure('n.')[0].rule.ideal).toBe(-0.04);
  });

  it('counts positions in characters, so an emoji before a pair does not shift it', () => {
    expect(analyseText('😀AV', measured({}))[0]).toMatchObject({ index: 1, pairKey: 'AV' });
  });

  it('gives nothing for fewer than two characters', () => {
    expect(analyseText('A', () => [])).toEqual([]);
  });
});

describe('the one-click nudge', () => {
  it.each([
    ['bad', 0.0921, 0.092],
    ['off', -0.0334, -0.033],
    ['ok', -0.0186, -0.019],
    ['good', 0.01, 0.01],
    ['kiss', 0.004, null],
    ['off', 0.0004, null],
    ['bad', Number.NaN, null],
  ] as const)('a %s pair suggesting %d em offers %s', (verdict, adjust, offer) =>
    expect(suggestedNudge({ verdict: verdict as Verdict, suggestedAdjustEm: adjust })).toBe(offer),
  );
});
