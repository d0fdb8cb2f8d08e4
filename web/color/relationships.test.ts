import { describe, expect, it } from 'vitest';
import { lStar } from './lightness';
import { isAchromatic, relationships } from './relationships';

const row = (color: string, id: string) => relationships(color).find((r) => r.id === id)!.colors;

describe('relationships', () => {
  it.each([
    ['analogous', ['#ff0000', '#ff0080', '#ff8000']],
    ['complementary', ['#ff0000', '#00ffff']],
    ['split-complementary', ['#ff0000', '#00ff80', '#0080ff']],
    ['triadic', ['#ff0000', '#00ff00', '#0000ff']],
  ])('turns pure red on the screen wheel: %s', (id, colors) => {
    expect(row('#ff0000', id)).toEqual(colors);
  });

  it('keeps the working colour in the monochromatic row, sorted by L* without duplicates', () => {
    const mono = row('#ee4d3a', 'monochromatic');
    expect(mono).toContain('#ee4d3a');
    const values = mono.map((c) => lStar(c)!);
    expect([...values].sort((a, b) => a - b)).toEqual(values);
    expect(new Set(mono).size).toBe(mono.length);
  });

  it('clamps lightness so a near-white colour still gets darker and lighter steps, never pure white', () => {
    const mono = row('#fafafa', 'monochromatic');
    expect(mono).not.toContain('#ffffff');
    expect(mono.length).toBeGreaterThan(2);
  });

  it('calls a gray achromatic and keeps its lighter and darker grays', () => {
    expect(isAchromatic('#777777')).toBe(true);
    expect(isAchromatic('#ee4d3a')).toBe(false);
    expect(row('#777777', 'monochromatic').length).toBe(5);
  });

  it('has nothing for a colour that does not parse', () => {
    expect(relationships('#12')).toEqual([]);
    expect(isAchromatic('#12')).toBe(false);
  });
});
