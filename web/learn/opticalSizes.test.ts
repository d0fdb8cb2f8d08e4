import { describe, expect, it } from 'vitest';
import { opticalNote, opszFor, sizeBand } from './opticalSizes';

const FRAUNCES = { min: 9, max: 144 };

describe('optical sizes', () => {
  it.each([
    [10, FRAUNCES, 'body.'],
    [20, FRAUNCES, 'caption.'],
    [36, FRAUNCES, 'sub-headline.'],
    [72, FRAUNCES, 'headline.'],
    [120, { min: 8, max: 72 }, 'poster.'],
    [10, null, 'body size.'],
    [72, null, 'headline. the same outline'],
    [120, null, 'poster. every flaw'],
  ])('%i px (%j)', (size, axis, start) => {
    expect(sizeBand(size, axis)).toMatch(new RegExp(`^${start.replace('.', '\\.')}`));
  });

  it('clamps the size to the axis and says which master the font chose', () => {
    expect(opszFor(5, FRAUNCES)).toBe(9);
    expect(opszFor(200, FRAUNCES)).toBe(144);
    expect(opticalNote('set in Fraunces', 120, { min: 8, max: 72 })).toBe(
      'set in Fraunces · opsz 72 of 8 to 72: the font is choosing the master for this size',
    );
    expect(opticalNote('set in Inter', 40, null)).toBe('set in Inter · this face has one drawing, so this is scale only');
    expect(opticalNote('set in X', 40, null, true)).toMatch(/could not read this face's axes in the browser/);
  });
});
