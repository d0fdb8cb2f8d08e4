import { describe, expect, it } from 'vitest';
import { applyMoves } from './moves';
import { DEFAULT_PARAMS } from './params';
import { presetById } from './presets';

describe('applyMoves', () => {
  it('raises the weight by four steps on a strong move, clamps it and rounds to the fine step', () => {
    const r = applyMoves({ ...DEFAULT_PARAMS, weight: 0.2 }, [{ axis: 'weight', direction: 'up', amount: 'strong' }]);
    expect(r.params.weight).toBe(0.24);
    expect(r.changes).toEqual([{ axis: 'weight', from: 0.2, to: 0.24 }]);
    const small = applyMoves({ ...DEFAULT_PARAMS, weight: 0.1011 }, [{ axis: 'weight', direction: 'up', amount: 'strong' }]);
    expect(small.params.weight).toBe(0.18);
    expect(Math.round(small.params.weight / 0.0025) * 0.0025).toBeCloseTo(small.params.weight, 12);
  });

  it.each([
    ['slight', 1],
    ['some', 2],
    ['strong', 4],
    ['huge', 2],
    [undefined, 2],
  ])('amount %s moves %i step(s)', (amount, steps) => {
    const r = applyMoves(DEFAULT_PARAMS, [{ axis: 'penAngle', direction: 'down', amount }]);
    expect(r.params.penAngle).toBe(Math.max(0, 18 - 8 * steps));
  });

  it('sets a dial to a number and ignores a value that is not one', () => {
    const r = applyMoves(DEFAULT_PARAMS, [
      { axis: 'contrast', direction: 'set', value: '3.333' },
      { axis: 'slant', direction: 'set', value: 'lots' },
    ]);
    expect(r.params.contrast).toBe(3.35);
    expect(r.ignored).toEqual(['slant:set:lots']);
  });

  it.each([null, '', '   ', true, false, [], {}, 'NaN', Infinity])('keeps the dial where it is when a set value is %j', (value) => {
    const start = { ...DEFAULT_PARAMS, weight: 0.15 };
    const r = applyMoves(start, [{ axis: 'weight', direction: 'set', value }]);
    expect(r.params.weight).toBe(0.15);
    expect(r.changes).toEqual([]);
    expect(r.ignored).toHaveLength(1);
  });

  it.each(['sans-serif', 'Sans Serif', 'no serifs', 'without serifs', 'serifless'])('reads %j as flat ends, not serifs', (value) => {
    const r = applyMoves({ ...DEFAULT_PARAMS, terminal: 'serif' }, [{ axis: 'terminal', value }]);
    expect(r.params.terminal).toBe('flat');
  });

  it('replaces everything with a preset found in free text and records each changed key', () => {
    const r = applyMoves(DEFAULT_PARAMS, [{ axis: 'preset', value: 'make it feel like Bodoni' }]);
    expect(r.params).toEqual(presetById('modern-serif')!.params);
    expect(r.changes.map((c) => c.axis).sort()).toEqual(
      ['aperture', 'contrast', 'penAngle', 'roundness', 'serifSize', 'terminal', 'width'].sort(),
    );
    expect(r.changes.find((c) => c.axis === 'terminal')).toEqual({ axis: 'terminal', from: 'flat', to: 'serif' });
  });

  it('picks a terminal named in the value', () => {
    expect(applyMoves(DEFAULT_PARAMS, [{ axis: 'terminal', value: 'Slab' }]).params.terminal).toBe('slab');
    expect(applyMoves(DEFAULT_PARAMS, [{ axis: 'terminal', value: 'soft round ends' }]).params.terminal).toBe('round');
  });

  it('reports what it cannot apply instead of throwing', () => {
    const r = applyMoves(DEFAULT_PARAMS, [
      { axis: 'kerning', direction: 'up' },
      { axis: '', direction: 'up' },
      { axis: 'preset', value: 'zzz' },
      { axis: 'terminal', value: 'wedge' },
      {} as never,
    ]);
    expect(r.ignored).toEqual(['kerning', '(empty)', 'preset:zzz', 'terminal:wedge', '(empty)']);
    expect(r.params).toEqual(DEFAULT_PARAMS);
    expect(r.changes).toEqual([]);
  });

  it('merges moves on one axis and drops a round trip', () => {
    const r = applyMoves(DEFAULT_PARAMS, [
      { axis: 'width', direction: 'up', amount: 'slight' },
      { axis: 'width', direction: 'up', amount: 'slight' },
      { axis: 'aperture', direction: 'up', amount: 'slight' },
      { axis: 'aperture', direction: 'down', amount: 'slight' },
    ]);
    expect(r.changes).toEqual([{ axis: 'width', from: 1, to: 1.16 }]);
  });

  it('leaves the parameter set it was given alone', () => {
    const before = { ...DEFAULT_PARAMS };
    const input = { ...DEFAULT_PARAMS };
    applyMoves(input, [{ axis: 'weight', direction: 'up' }]);
    expect(input).toEqual(before);
  });
});
