import { describe, expect, it } from 'vitest';
import { pickVoice, pronounce, readingMinutes, splitSentences } from './readAloudRules';

describe('splitSentences', () => {
  it.each([
    ['One. Two! Three?', ['One.', 'Two!', 'Three?']],
    ['At 0.010em a gap moves. Then it stops', ['At 0.010em a gap moves.', 'Then it stops']],
    ['Version 2.5 shipped. It was 1.5 times faster.', ['Version 2.5 shipped.', 'It was 1.5 times faster.']],
    ['Really?! Yes.', ['Really?!', 'Yes.']],
    ['"Quoted." Then more.', ['"Quoted."', 'Then more.']],
    ['', []],
  ])('%j', (text, sentences) => {
    expect(splitSentences(text)).toEqual(sentences);
  });
});

describe('pronounce', () => {
  it.each([
    ['Set the leading to 14 points.', 'Set the ledding to 14 points.'],
    ['They poured molten lead into the mould.', 'They poured molten led into the mould.'],
    ['Strips of lead sat between lines.', 'Strips of led sat between lines.'],
    ['Lead type wore down.', 'Led type wore down.'],
    ['Good headlines lead the eye.', 'Good headlines lead the eye.'],
    ['The colophon names the face; colophons rarely lie.', 'The col-oh-fon names the face; col-oh-fons rarely lie.'],
    ['A sans serif, Helvetica Neue.', 'A sanz serif, Helvetica Noy-uh.'],
  ])('%s', (text, spoken) => {
    expect(pronounce(text)).toBe(spoken);
  });
});

describe('pickVoice', () => {
  const v = (name: string, lang: string) => ({ name, lang });
  it.each([
    ['a preferred name wins over order', [v('English (America)', 'en-US'), v('Daniel', 'en-GB'), v('Samantha', 'en-US')], 'Samantha'],
    ['Flite: the first English voice', [v('kal', 'de-DE'), v('awb', 'en-US'), v('rms', 'en-US')], 'awb'],
    ['no English: the first voice', [v('Anna', 'de-DE'), v('Luca', 'it-IT')], 'Anna'],
  ])('%s', (_why, voices, name) => {
    expect(pickVoice(voices)?.name).toBe(name);
  });
  it('has none without voices', () => expect(pickVoice([])).toBeNull());
});

describe('readingMinutes', () => {
  it.each([
    ['', 1],
    ['word '.repeat(100), 1],
    ['word '.repeat(400), 3],
  ])('%#', (text, minutes) => expect(readingMinutes(text)).toBe(minutes));
});
