import { describe, expect, it } from 'vitest';
import { MOMENTS, momentText, momentsSummary } from './moments';
import { splitSentences } from './readAloudRules';

describe('the twelve moments', () => {
  it('are the turns named, in order, each with its year, place and title', () => {
    expect(MOMENTS.map((m) => [m.id, m.year, m.place, m.title])).toEqual([
      ['gutenberg', '1455', 'Mainz', 'The machine that made the book cheap'],
      ['jenson', '1470', 'Venice', 'The roman letter, finally'],
      ['aldus', '1501', 'Venice', 'The pocket book and the lean'],
      ['garamond', '1530s', 'Paris', 'Garamond, the four-hundred-year default'],
      ['baskerville', '1757', 'Birmingham', 'The man who made the page too bright'],
      ['didone', '1790s', 'Parma and Paris', 'The hairline: Bodoni and Didot'],
      ['sans', '1816', 'London', 'The letter without feet'],
      ['linotype', '1886', 'Brooklyn', 'The machine that typed a line at a time'],
      ['futura', '1927', 'Frankfurt', 'Futura and the circle'],
      ['helvetica', '1957', 'Münchenstein', 'The typeface that disappeared on purpose'],
      ['mac', '1984', 'Cupertino', 'The screen learns to spell'],
      ['variable', '1996 to 2016', 'the screen', 'Georgia, Verdana, and the axis'],
    ]);
  });

  it('each carry three paragraphs and a truth line that read as whole sentences', () => {
    for (const m of MOMENTS) {
      expect(m.body).toHaveLength(3);
      for (const text of [...m.body, m.truth]) {
        expect(text.length).toBeGreaterThan(40);
        expect(text).toMatch(/[.!?]$/);
      }
      // Every paragraph ends a sentence, so reading the article in one go lights the same sentences.
      const parts = [`${m.title}.`, ...m.body, m.truth];
      expect(splitSentences(momentText(m))).toEqual(parts.flatMap((p) => splitSentences(p)));
    }
  });

  it('sum up their reading time', () => {
    expect(momentsSummary()).toMatch(/^12 moments · about \d+ minutes read aloud$/);
  });
});
