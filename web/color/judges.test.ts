// Our colour functions judged by culori on many seeded colours: the WCAG ratio to 1e-9 (both take
// luminance from the same published weights), L* against culori's D65 Lab (never its D50 "lab").
import { converter, wcagContrast } from 'culori';
import { describe, expect, it } from 'vitest';
import { contrastRatio, grayOf, lStar, parseHex } from './index';

function seeded(seed: number) {
  let state = seed;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) % 0x1000000;
  };
}
const hex = (n: number) => `#${n.toString(16).padStart(6, '0')}`;
const lab65 = converter('lab65');

describe('judged by culori', () => {
  it('the contrast ratio of 100,000 seeded pairs agrees to 1e-9', () => {
    const next = seeded(0x9e3779b9);
    let worst = 0;
    for (let i = 0; i < 100_000; i++) {
      const a = hex(next());
      const b = hex(next());
      worst = Math.max(worst, Math.abs(contrastRatio(a, b)! - wcagContrast(a, b)));
    }
    expect(worst).toBeLessThan(1e-9);
  });

  it('L* of 100,000 seeded colours agrees with D65 Lab, and each gray keeps its L*', () => {
    const next = seeded(0x1b873593);
    let worst = 0;
    let worstGray = 0;
    for (let i = 0; i < 100_000; i++) {
      const color = hex(next());
      worst = Math.max(worst, Math.abs(lStar(color)! - lab65(color)!.l));
      const gray = grayOf(color)!;
      const { r, g, b } = parseHex(gray)!;
      if (r !== g || g !== b) throw new Error(`${gray}, the gray of ${color}, is not neutral`);
      worstGray = Math.max(worstGray, Math.abs(lab65(gray)!.l - lStar(color)!));
    }
    // culori takes Y from its own RGB-to-XYZ matrix, whose weights differ from the published
    // luminance weights in the fourth decimal: a few thousandths of L* at most.
    expect(worst).toBeLessThan(0.01);
    // Neighbouring 8-bit grays lie at most about 0.5 L* apart; the nearest is within half of that.
    expect(worstGray).toBeLessThan(0.3);
  });
});
