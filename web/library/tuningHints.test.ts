import { describe, expect, it } from 'vitest';
import { tuningHints } from './tuningHints';

describe('tuningHints', () => {
  it.each([
    ['a full recipe', { tracking: 0.02, leading: 1.3, axis: { wght: 700 }, perPair: { AV: -0.01 } }, {}, { tracking: 0.02, leading: 1.3, axis: { wght: 700 }, perPair: { AV: -0.01 } }],
    ['a recipe link leaves the pairs out', { tracking: 0.02, perPair: { AV: -0.01 } }, { perPair: false }, { tracking: 0.02 }],
    ['zero is a value', { tracking: 0, leading: 0 }, {}, { tracking: 0, leading: 0 }],
    ['non-finite and non-numeric values drop out', { tracking: Infinity, leading: '1.3', axis: { wght: NaN, wdth: 90 }, perPair: { AV: null } }, {}, { axis: { wdth: 90 } }],
    ['maps that are not maps drop out', { axis: [700], perPair: 'AV' }, {}, {}],
  ])('%s', (_id, source, options, hints) => {
    expect(tuningHints(source, options)).toEqual(hints);
  });
});
