import { describe, expect, it } from 'vitest';
import { bearingChange, pairChange, setBearing, setPair } from './pairsAndBearings';

describe('pairs and bearings', () => {
  it.each<[string, Record<string, number>, string, number | null, Record<string, number>]>([
    ['a pair is set rounded to a thousandth', {}, 'AV', -0.04049, { AV: -0.04 }],
    ['zero is kept: it means no kerning, not automatic', { AV: -0.04 }, 'AV', 0, { AV: 0 }],
    ['none goes back to automatic', { AV: -0.04, To: -0.02 }, 'AV', null, { To: -0.02 }],
    ['a value that is not a number goes back to automatic too', { AV: -0.04 }, 'AV', Number.NaN, {}],
  ])('%s', (_, before, pair, value, want) => {
    expect(setPair(before, pair, value)).toEqual(want);
  });

  it.each<[string, Record<string, { lsb?: number; rsb?: number }>, 'lsb' | 'rsb', number | null, Record<string, { lsb?: number; rsb?: number }>]>([
    ['a left bearing rounded to a thousandth', {}, 'lsb', 0.0456, { n: { lsb: 0.046 } }],
    ['the other side stays', { n: { rsb: 0.03 } }, 'lsb', 0.05, { n: { rsb: 0.03, lsb: 0.05 } }],
    ['back to automatic on one side keeps the other', { n: { lsb: 0.05, rsb: 0.03 } }, 'rsb', null, { n: { lsb: 0.05 } }],
    ['a letter with neither is removed', { n: { lsb: 0.05 }, o: { rsb: 0.01 } }, 'lsb', null, { o: { rsb: 0.01 } }],
  ])('%s', (_, before, side, value, want) => {
    expect(setBearing(before, 'n', side, value)).toEqual(want);
  });

  it.each([
    [pairChange('AV', -0.04), { label: 'kerned AV -40', key: 'pair:AV' }],
    [pairChange('AV', null), { label: 'AV back to automatic', key: 'pair:AV' }],
    [bearingChange('n', 'lsb', 0.046), { label: 'n left bearing 46', key: 'metric:n:lsb' }],
    [bearingChange('n', 'rsb', null), { label: 'n right bearing back to automatic', key: 'metric:n:rsb' }],
  ])('labels %#', (got, want) => {
    expect(got).toEqual(want);
  });
});
