import { describe, expect, it } from 'vitest';
import { filterMovesForSource } from './filterMoves';

describe('moves on a typeface-derived design', () => {
  it('passes everything without a source', () => {
    expect(filterMovesForSource([{ axis: 'terminal', value: 'slab' }], null)).toEqual({ moves: [{ axis: 'terminal', value: 'slab' }], note: '' });
  });

  it.each([
    [['weight', 'kerning'], ['weight'], ''],
    [['terminal', 'weight'], ['weight'], " Alpha's serifs are drawn into its letters, so the dials leave them as built. For a different serifs, start from a typeface that already has it, or edit a letter's points."],
    [['penAngle'], [], " Alpha's stress is drawn into its letters, so the dials leave it as built. For a different stress, start from a typeface that already has it, or edit a letter's points."],
    [['aperture', 'roundness', 'serifSize', 'width'], ['width'], " Alpha's apertures, curves and serif length are drawn into its letters, so the dials leave them as built. For a different apertures, curves and serif length, start from a typeface that already has it, or edit a letter's points."],
  ])('%j keeps %j', (axes, kept, note) => {
    const result = filterMovesForSource(axes.map((axis) => ({ axis, direction: 'up' })), 'Alpha');
    expect(result.moves.map((m) => m.axis)).toEqual(kept);
    expect(result.note).toBe(note);
  });
});
