import { describe, expect, it } from 'vitest';
import { pageScale } from './pictureScale';

describe('pageScale', () => {
  const size = { maxWidth: 1400, maxScale: 2 };
  it.each([
    ['A4 is drawn at twice its size', 595, 842, 2],
    ['a wide page is brought down to 1400 px across', 2000, 1000, 0.7],
    ['a very tall page stays inside a canvas the browser accepts', 100, 10000, 0.4096],
    ['a page without a size is drawn as it is', 0, 842, 1],
  ])('%s', (_, w, h, scale) => {
    expect(pageScale(w, h, size)).toBeCloseTo(scale, 6);
  });
});
