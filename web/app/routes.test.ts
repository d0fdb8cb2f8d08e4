import { describe, expect, it } from 'vitest';
import { flagsAtStart, flagsForHash, routeMatches, routeParam, type OverlayRoute } from './routes';

describe('routeMatches', () => {
  const cases: Array<[string, OverlayRoute, boolean]> = [
    ['#/learn/kerning', 'learn', true],
    ['#learn/kerning', 'learn', true],
    ['#/learn', 'learn', true],
    ['#/learning', 'learn', false],
    ['#/editorial/opening-essay', 'editorial', true],
    ['#/color', 'color', true],
    ['#color', 'color', true],
    ['#/colors', 'color', false],
    ['#/color/extra', 'color', true],
    ['#/mentor', 'mentor', true],
    ['#/indesign', 'mentor', true],
    ['#//mentor', 'mentor', false],
    ['', 'mentor', false],
    ['#', 'mentor', false],
    ['#/', 'color', false],
  ];
  it.each(cases)('%s on %s → %s', (hash, route, expected) => {
    expect(routeMatches(hash, route)).toBe(expected);
  });
});

describe('overlay flags', () => {
  it.each([
    ['', { learn: false, editorial: false, color: false, mentor: true }],
    ['#/', { learn: false, editorial: false, color: false, mentor: true }],
    ['#/color', { learn: false, editorial: false, color: true, mentor: false }],
    ['#/learn/anatomy', { learn: true, editorial: false, color: false, mentor: false }],
    ['#/indesign', { learn: false, editorial: false, color: false, mentor: true }],
  ])('at start on %j', (hash, flags) => {
    expect(flagsAtStart(hash)).toEqual(flags);
  });

  it('a later change to "#/" closes the mentor that the empty start opened', () => {
    expect(flagsAtStart('').mentor).toBe(true);
    expect(flagsForHash('#/').mentor).toBe(false);
  });
});

describe('routeParam', () => {
  it.each([
    ['#/learn/optical-sizes', 'learn', 'optical-sizes'],
    ['#learn/kerning/extra', 'learn', 'kerning'],
    ['#/learn', 'learn', null],
    ['#/editorial/opening-essay', 'editorial', 'opening-essay'],
    ['#/color', 'learn', null],
  ] as Array<[string, OverlayRoute, string | null]>)('%s', (hash, route, param) => {
    expect(routeParam(hash, route)).toBe(param);
  });
});
