import { APCAcontrast, sRGBtoY } from 'apca-w3';
import { describe, expect, it } from 'vitest';
import { apcaContrast, displayLc, parseHex } from './index';

describe('apcaContrast', () => {
  // The values the APCA documentation publishes.
  it.each([
    ['#888888', '#ffffff', 63.06],
    ['#ffffff', '#888888', -68.54],
    ['#000000', '#aaaaaa', 58.15],
  ])('%s on %s is Lc %d', (text, ground, lc) => {
    expect(apcaContrast(text, ground)).toBeCloseTo(lc, 2);
  });

  it.each([
    ['the same colour', '#777777', '#777777', 0],
    ['too close to read, dark on light', '#fefefe', '#ffffff', 0],
    ['too close to read, light on dark', '#0a0a0a', '#000000', 0],
  ])('%s gives 0', (_, text, ground, lc) => expect(apcaContrast(text, ground)).toBe(lc));

  it.each([['#abcd', '#ffffff'], ['#000000', 'white']])('%s on %s does not parse', (text, ground) => {
    expect(apcaContrast(text, ground)).toBeNull();
  });

  it('agrees with apca-w3 within 0.01 on 20,000 seeded pairs', () => {
    let seed = 0x2545f491;
    const next = () => {
      seed ^= seed << 13;
      seed ^= seed >>> 17;
      seed ^= seed << 5;
      return (seed >>> 0) % 0x1000000;
    };
    const hex = (n: number) => `#${n.toString(16).padStart(6, '0')}`;
    let worst = 0;
    for (let i = 0; i < 20_000; i++) {
      const text = hex(next());
      const ground = hex(next());
      const rgb = (h: string) => Object.values(parseHex(h)!) as [number, number, number];
      const judge = Number(APCAcontrast(sRGBtoY(rgb(text)), sRGBtoY(rgb(ground))));
      worst = Math.max(worst, Math.abs(apcaContrast(text, ground)! - judge));
    }
    expect(worst).toBeLessThan(0.01);
  });
});

describe('displayLc', () => {
  it.each([
    [63.06, 'Lc 63'],
    [-68.54, 'Lc −68'],
    [0, 'Lc 0'],
    [-0.4, 'Lc 0'],
    [106.04, 'Lc 106'],
  ])('%d shows as %s', (lc, text) => expect(displayLc(lc)).toBe(text));
});
