import { describe, expect, it } from 'vitest';
import {
  cleanSwatchName,
  colorFacts,
  contrastLevel,
  contrastRatio,
  displayRatio,
  grayOf,
  hslToHex,
  hsvToHex,
  lStar,
  normalizeHex,
  parseHex,
  rgbToHsl,
  rgbToHsv,
  rotateHue,
  textVerdict,
} from './index';

describe('parseHex / normalizeHex', () => {
  it.each([
    ['abc', '#aabbcc'],
    ['#ABC', '#aabbcc'],
    ['EE4D3A', '#ee4d3a'],
    [' #ee4d3a ', '#ee4d3a'],
  ])('%j normalises to %s', (input, out) => expect(normalizeHex(input)).toBe(out));

  it.each(['', '#ab', '#abcd', '#ee4d3g', 'red', '#1234567', null, 42])('%j does not parse', (input) => {
    expect(parseHex(input)).toBeNull();
  });
});

describe('contrastRatio', () => {
  it.each([
    ['#000000', '#ffffff', 21],
    ['#777777', '#ffffff', 4.478],
    ['#767676', '#ffffff', 4.542],
    ['#EE4D3A', '#ffffff', 3.65],
    ['#111111', '#f8f4ec', 17.21],
  ])('%s on %s is about %d:1', (a, b, ratio) => {
    expect(contrastRatio(a, b)).toBeCloseTo(ratio, 1);
  });

  it('is symmetric and null for an unparsable colour', () => {
    expect(contrastRatio('#ffffff', '#ee4d3a')).toBe(contrastRatio('#ee4d3a', '#ffffff'));
    expect(contrastRatio('nope', '#ffffff')).toBeNull();
  });
});

describe('levels and the shown ratio', () => {
  it.each([
    [7, 'AAA'],
    [6.99, 'AA'],
    [4.5, 'AA'],
    [4.49, 'AA-large'],
    [3, 'AA-large'],
    [2.99, 'fails'],
  ] as const)('%d is %s', (ratio, level) => expect(contrastLevel(ratio)).toBe(level));

  it('never shows a passing figure beside a failing verdict', () => {
    const ratio = contrastRatio('#777777', '#ffffff')!;
    expect(contrastLevel(ratio)).toBe('AA-large');
    expect(displayRatio(ratio)).toBe('4.4');
    expect(displayRatio(contrastRatio('#767676', '#ffffff')!)).toBe('4.5');
    expect(displayRatio(21)).toBe('21.0');
    expect(displayRatio(4.5)).toBe('4.5');
  });

  it.each([
    [48, false, true, 3],
    [24, false, true, 3],
    [14, false, false, 4.5],
    [14, true, true, 3],
    [10, false, false, 4.5],
  ] as const)('#EE4D3A on white at %d pt (bold %s): holds %s, needs %d', (size, bold, holds, needs) => {
    const v = textVerdict('#EE4D3A', '#ffffff', size, bold);
    expect(v.holds).toBe(holds);
    expect(v.needs).toBe(needs);
  });

  it('counts an unparsable pair as ratio 1', () => {
    expect(textVerdict('nope', '#ffffff', 48)).toMatchObject({ ratio: 1, holds: false });
  });
});

describe('L* and its gray', () => {
  it.each([
    ['#ffffff', 100],
    ['#000000', 0],
    ['#ffff00', 97],
    ['#0000ff', 32],
    ['#777777', 50],
  ])('%s has L* about %d', (hex, l) => expect(Math.round(lStar(hex)!)).toBe(l));

  it('maps a colour to a neutral gray of the same L*', () => {
    for (const hex of ['#ee4d3a', '#0000ff', '#ffff00', '#123456']) {
      const gray = grayOf(hex)!;
      expect(gray.slice(1, 3)).toBe(gray.slice(3, 5));
      expect(lStar(gray)!).toBeCloseTo(lStar(hex)!, 0);
    }
    expect(grayOf('#777777')).toBe('#777777');
    expect(grayOf('nope')).toBeNull();
  });
});

describe('HSV and HSL', () => {
  it.each(['#ee4d3a', '#00ff00', '#123456', '#ffffff', '#000000', '#808080', '#ff00ff'])('%s survives both round trips', (hex) => {
    const rgb = parseHex(hex)!;
    expect(hsvToHex(rgbToHsv(rgb))).toBe(hex);
    expect(hslToHex(rgbToHsl(rgb))).toBe(hex);
  });

  it('reads the hue of coral and the saturation of pure colours', () => {
    expect(rgbToHsv(parseHex('#ee4d3a')!).h).toBeCloseTo(6.33, 2);
    expect(rgbToHsv(parseHex('#ffff00')!)).toEqual({ h: 60, s: 1, v: 1 });
    expect(rgbToHsl(parseHex('#808080')!).s).toBe(0);
  });

  it('wraps hue arithmetic modulo 360', () => {
    expect(rotateHue('#ff0000', 120)).toBe('#00ff00');
    expect(rotateHue('#ff0000', -120)).toBe('#0000ff');
    expect(rotateHue('#ff0000', 480)).toBe('#00ff00');
    expect(rotateHue('#808080', 180)).toBe('#808080');
  });
});

describe('colorFacts', () => {
  it('describes coral on white', () => {
    expect(colorFacts('#ee4d3a', '#ffffff')).toMatchObject({ hex: '#EE4D3A', hue: 6, saturation: 76, brightness: 93, value: 56 });
    expect(colorFacts('#ee4d3a', '#ffffff')!.ratio).toBeCloseTo(3.65, 2);
  });
});

describe('cleanSwatchName', () => {
  it('drops control characters, trims and cuts at 100 characters, never half an emoji', () => {
    expect(cleanSwatchName('  brand\nred\t ')).toBe('brandred');
    expect(cleanSwatchName('x'.repeat(150))).toHaveLength(100);
    const emoji = cleanSwatchName('😀'.repeat(120));
    expect(Array.from(emoji)).toHaveLength(100);
    expect(emoji.endsWith('😀')).toBe(true);
    expect(cleanSwatchName(7)).toBe('');
  });
});
