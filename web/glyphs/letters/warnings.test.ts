import { describe, expect, it } from 'vitest';
import { DEFAULT_PARAMS } from './params';
import { PRESETS } from './presets';
import { designWarnings } from './warnings';

const ids = (p: object) => designWarnings({ ...DEFAULT_PARAMS, ...p }).map((w) => w.id);

describe('designWarnings', () => {
  it('finds nothing wrong with the presets meant for text', () => {
    for (const id of ['humanist-sans', 'geometric-sans', 'grotesque', 'old-style-serif', 'slab-serif', 'italic']) {
      expect(designWarnings(PRESETS.find((p) => p.id === id)!.params)).toEqual([]);
    }
  });

  it.each([
    ['hairlines', { contrast: 6, weight: 0.1 }, ['hairlines-vanish']],
    ['Didone with a tall x-height', { contrast: 3, xHeight: 0.64 }, ['didone-tall-x']],
    ['heavy for its x-height', { weight: 0.15 }, ['counters-close']],
    ['heavy with closed apertures', { weight: 0.17, xHeight: 0.8, aperture: 0.3 }, ['counters-close', 'no-room-for-ascenders']],
    ['condensed and heavy', { width: 0.7, weight: 0.16, xHeight: 0.74 }, ['condensed-heavy']],
    ['steep slant', { slant: 16 }, ['steep-slant']],
    ['stress without contrast', { penAngle: 30, contrast: 1.1 }, ['stress-without-contrast']],
    ['light and small', { weight: 0.04, xHeight: 0.45 }, ['light-and-small']],
  ])('%s', (_id, params, expected) => {
    expect(ids(params)).toEqual(expected);
  });

  it('checks in table order and never raises both counter warnings', () => {
    expect(ids({ contrast: 10, weight: 0.19, xHeight: 0.8, aperture: 0.1, width: 0.7, slant: 20 })).toEqual([
      'hairlines-vanish', 'didone-tall-x', 'counters-close', 'condensed-heavy', 'steep-slant', 'no-room-for-ascenders',
    ]);
  });

  it('prints the numbers and computes the fixes', () => {
    const [hair] = designWarnings({ ...DEFAULT_PARAMS, contrast: 6, weight: 0.1 });
    expect(hair.why).toBe(
      'At this weight and contrast the thin strokes are 1.7% of the em: about a fifth of a pixel at 12px. Didones survive this on a poster and die in a paragraph.',
    );
    expect(hair.fix).toEqual({ label: 'ease the contrast', params: { contrast: 4 } });

    const [counters] = designWarnings({ ...DEFAULT_PARAMS, weight: 0.15 });
    expect(counters.why.startsWith('The stem is 40% of the x-height.')).toBe(true);
    expect(counters.fix).toEqual({ label: 'lighten to a third of the x-height', params: { weight: 0.12 } });

    const [slant] = designWarnings({ ...DEFAULT_PARAMS, slant: 17.6 });
    expect(slant.why.startsWith('18° is past where')).toBe(true);

    const [tall] = designWarnings({ ...DEFAULT_PARAMS, xHeight: 0.8 });
    expect(tall.why.startsWith('With the x-height at 80% of the cap height,')).toBe(true);
    expect(designWarnings({ ...DEFAULT_PARAMS, weight: 0.04, xHeight: 0.45 })[0].fix).toBeUndefined();
  });
});
