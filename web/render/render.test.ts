import { describe, expect, it } from 'vitest';
import { fontText } from './canvas';
import { familySlug, headlineLines, imageFileName, issueNumber, textSlug, wordmarkFileName } from './names';
import { nearestStretch } from './plan';
import { captionLines } from './specimen';
import { recipeSummary } from './summary';
import { fittedSize } from './wordmark';
import { fitText } from './fitText';
import { posterInitial, posterTuning } from './poster';
import { flowEssay, spreadTuning } from './spread';
import { SPREAD_ESSAY } from './essay';
import { phoneDate, screenTitle, screenTuning } from './screen';

describe('file names', () => {
  it.each([
    ['Inter', 'specimen', 'typestead-inter-specimen.png'],
    ['Noto Serif', 'specimen-2up', 'typestead-noto-serif-specimen-2up.png'],
    ['Inter (TS +0.040em)', 'poster', 'typestead-inter-ts-0-040em--poster.png'],
  ] as const)('%s %s → %s', (family, kind, name) => expect(imageFileName(family, kind)).toBe(name));

  it('slugs the wordmark text, cut to 40, "wordmark" when nothing remains', () => {
    expect(wordmarkFileName('Inter', '  design a typeface! ', true)).toBe('typestead-inter-design-a-typeface-cutout.png');
    expect(wordmarkFileName('Inter', '', false)).toBe('typestead-inter-wordmark-paper.png');
    expect(textSlug('!!!')).toBe('wordmark');
    expect(textSlug('a'.repeat(50))).toHaveLength(40);
    expect(familySlug('A/B#0')).toBe('a-b-0');
  });
});

describe('issueNumber', () => {
  it('is two digits between 01 and 99 and stable per family', () => {
    for (const family of ['Inter', 'Noto Serif', '', 'A very long family name that wraps the hash many times over']) {
      const n = issueNumber(family);
      expect(n).toMatch(/^\d\d$/);
      expect(Number(n)).toBeGreaterThanOrEqual(1);
      expect(Number(n)).toBeLessThanOrEqual(99);
      expect(issueNumber(family)).toBe(n);
    }
    // 5381 × 33 + 65 = 177638; 177638 mod 99 = 32; + 1
    expect(issueNumber('A')).toBe('33');
  });
});

describe('headlineLines', () => {
  it.each([
    ['One|Two three four', ['One', 'Two three', 'four']],
    ['The shape of language.', ['The shape', 'of language.']],
    ['Two words', ['Two words']],
    ['a b c', ['a b', 'c']],
  ])('%j', (headline, lines) => expect(headlineLines(headline)).toEqual(lines));
});

describe('recipeSummary', () => {
  it('lists tracking, leading, carried and dropped axes', () => {
    expect(
      recipeSummary({ tracking: 0.04, leading: 1.2 }, [{ tag: 'wght', asked: 700, applied: 700 }, { tag: 'opsz', asked: 30, applied: 28 }], [{ tag: 'GRAD', asked: 50 }]),
    ).toBe('tracking +0.040em · leading 1.20 · wght 700 · opsz 28 (asked 30) · GRAD 50 not carried into this image');
    expect(recipeSummary({})).toBe('default · the typeface as drawn');
    expect(recipeSummary({ tracking: -0.01 }, [], [], '  ·  ')).toBe('tracking -0.010em');
  });
});

describe('nearestStretch', () => {
  it.each([
    [{ min: 75, max: 125 }, 100, 'normal'],
    // Keywords are clamped into the axis first: 50 % and 75 % both become 75, and the earlier wins.
    [{ min: 75, max: 125 }, 80, 'ultra-condensed'],
    [{ min: 60, max: 125 }, 76, 'condensed'],
    [{ min: 50, max: 200 }, 140, 'extra-expanded'],
    [{ min: 100, max: 100 }, 60, 'normal'],
  ])('%j asked %d → %s', (axis, wanted, keyword) => expect(nearestStretch(axis, wanted)).toBe(keyword));
});

describe('fitting', () => {
  const advance = (chars: number) => (size: number) => chars * size * 0.5;

  it('starts at 70% of the height and scales a text that is too wide down proportionally', () => {
    expect(fittedSize(advance(4), 2400, 600)).toBe(420);
    // Twice as wide as the 2160 the margins allow: about half of 420.
    expect(fittedSize((s) => (4320 * s) / 420, 2400, 600)).toBe(210);
  });

  it('cuts a caption to two lines ending in "…"', () => {
    const measure = (s: string) => s.length * 10;
    expect(captionLines('aa bb cc', 100, measure)).toEqual(['aa bb cc']);
    const lines = captionLines('aaaa bbbb cccc dddd eeee ffff gggg', 100, measure);
    expect(lines).toHaveLength(2);
    expect(lines[1].endsWith('…')).toBe(true);
    expect(measure(lines[1])).toBeLessThanOrEqual(100);
  });
});

describe('fontText', () => {
  it('quotes and escapes every family, so ids with "/", "#", "@" and "," stay one name', () => {
    expect(fontText({ italic: true, weight: 700, size: 140, families: ['/f/a,b.ttf#0@wght=700.00', 'Say "hi"'] })).toBe(
      'italic 700 140px "/f/a,b.ttf#0@wght=700.00", "Say \\"hi\\""',
    );
    expect(fontText({ stretch: 'condensed', size: 12, families: ['Inter'] })).toBe('condensed 12px "Inter"');
  });
});

describe('fitText', () => {
  // Every character advances half the size: a fixed-advance face.
  const measure = (text: string, size: number) => Array.from(text).length * size * 0.5;
  const style = { min: 20, max: 100, leading: 1, maxLines: 3 };

  it('takes the largest size at which the lines fit, stepping 2 above 40 and 1 below', () => {
    // "abcd efgh" is 9 characters; at 100 the width 460 holds 9 × 50 = 450 on one line.
    expect(fitText('abcd efgh', 460, 400, style, measure)).toEqual({ size: 100, lines: ['abcd efgh'] });
    // Two lines of 4 characters at size s need 2s ≤ 150 and 2s ≤ 200: 74 (even steps from 100).
    expect(fitText('abcd efgh', 200, 150, style, measure)).toEqual({ size: 74, lines: ['abcd', 'efgh'] });
    // Below 40 the steps are single: 3 lines at s need 3s ≤ 100 → 33, and 4 × 0.5 × 33 ≤ 70.
    expect(fitText('abcd efgh ijkl', 70, 100, style, measure)).toEqual({ size: 33, lines: ['abcd', 'efgh', 'ijkl'] });
  });

  it('keeps existing line breaks', () => {
    expect(fitText('ab|cd', 1000, 1000, style, measure).lines).toEqual(['ab', 'cd']);
  });

  it('falls back to the minimum size, cut to the line limit with "…" that fits', () => {
    const fitted = fitText('aaaa bbbb cccc dddd eeee ffff', 45, 1000, { ...style, maxLines: 2 }, measure);
    expect(fitted.size).toBe(20);
    expect(fitted.lines).toHaveLength(2);
    expect(fitted.lines[1].endsWith('…')).toBe(true);
    expect(measure(fitted.lines[1], 20)).toBeLessThanOrEqual(45);
  });

  it('keeps at least one line when even one is taller than the box', () => {
    expect(fitText('aaaa bbbb', 45, 5, style, measure).lines).toHaveLength(1);
  });
});

describe('the poster', () => {
  it('clamps the recipe to its limits and picks its initial', () => {
    expect(posterTuning({ tracking: 0.2, leading: 2 })).toEqual({ tracking: 0.12, leading: 1.12 });
    expect(posterTuning({})).toEqual({ tracking: 0, leading: 1 });
    expect(posterInitial('  "42 ways"', 'Inter')).toBe('4');
    expect(posterInitial('…', 'Inter')).toBe('I');
    expect(posterInitial('', '—')).toBe('A');
  });
});

describe('the spread', () => {
  it('clamps the headline and the body to their own limits', () => {
    expect(spreadTuning({ tracking: 0.2, leading: 2 })).toEqual({ headlineTracking: 0.1, headlineLeading: 1.14, bodyTracking: 0.06, bodyLeading: 1.7 });
    expect(spreadTuning({})).toEqual({ headlineTracking: 0, headlineLeading: 1, bodyTracking: 0, bodyLeading: 1.42 });
    expect(spreadTuning({ tracking: -1, leading: 0.5 })).toMatchObject({ headlineTracking: -0.06, bodyTracking: -0.03, bodyLeading: 1.3 });
  });

  // Every character advances 1: widths are character counts.
  const chars = (s: string) => Array.from(s).length;

  it('opens with a drop cap whose width indents three lines, and indents later paragraphs 14', () => {
    const flow = flowEssay(['Xaaa bbb ccc ddd eee fff', 'ggg hhh'], [20], 30, chars, () => 10);
    expect(flow.cap).toBe('X');
    expect(flow.lines.map((l) => [l.row, l.indent, l.text])).toEqual([
      // 30 − (10 + 8) = 12 characters beside the cap.
      [0, 18, 'aaa bbb ccc'],
      [1, 18, 'ddd eee fff'],
      [2, 14, 'ggg hhh'],
    ]);
  });

  it('flows through the frames in order and stops when they are full', () => {
    const words = Array.from({ length: 40 }, (_, i) => `w${String(i).padStart(2, '0')}`);
    const flow = flowEssay([`Z${words.join(' ')}`], [2, 2, 1], 7, chars, () => 0);
    // The cap indent is 8, so the first three lines hold nothing wider than −1: each takes one word.
    expect(flow.lines.map((l) => [l.frame, l.row])).toEqual([
      [0, 0],
      [0, 1],
      [1, 0],
      [1, 1],
      [2, 0],
    ]);
    expect(flow.lines.map((l) => l.text)).toEqual(['w00', 'w01', 'w02', 'w03 w04', 'w05 w06']);
  });

  it('the essay opens with the role question', () => {
    expect(SPREAD_ESSAY).toHaveLength(8);
    expect(SPREAD_ESSAY[0].startsWith('Where is it going answers the role.')).toBe(true);
  });
});

describe('the app screen', () => {
  it.each([
    ['', 'Today'],
    [undefined, 'Today'],
    ['Studio|Notes', 'Studio Notes'],
    ['a'.repeat(22), 'a'.repeat(22)],
    ['a'.repeat(23), 'Today'],
  ])('title of %j is %j', (headline, title) => expect(screenTitle(headline)).toBe(title));

  it('clamps tracking and leading, and writes the date in US English', () => {
    expect(screenTuning({ tracking: 0.2, leading: 2 })).toEqual({ tracking: 0.08, leading: 1.55 });
    expect(screenTuning({})).toEqual({ tracking: 0, leading: 1.3 });
    expect(phoneDate(new Date(2026, 11, 15))).toBe('Tuesday, December 15');
  });
});
