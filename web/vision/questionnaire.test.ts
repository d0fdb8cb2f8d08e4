import { describe, expect, it } from 'vitest';
import { answersFrom } from './chatInbox';
import { answersSummary, firstOpenStep, questionnaireBrief, questionnaireDisplay, shareLink } from './questionnaire';

describe('questionnaire', () => {
  it('builds a system brief for paragraphs and a solo brief for a few words', () => {
    expect(questionnaireBrief({ surface: 'editorial', intent: 'read', feeling: 'calm', density: 'paragraphs', voice: 'old leather' })).toBe(
      [
        'Surface: a book or magazine, held in hands for sustained reading.',
        'Feeling: calm, considered, literary.',
        'Density: long-form prose. Body type matters most.',
        'Voice anchor: old leather.',
        '',
        'This brief calls for a typography system. Return a paired set: one pick with role "heading" and one pick with role "body". The third pick may be a solo alternate. Cite either contrast pairing or the two-weights-from-one-family pattern.',
        '',
        "Pick three typefaces. Two should be in the user's library if possible. The third can be a font you would suggest installing if no perfect fit exists in the library. Name it explicitly.",
      ].join('\n'),
    );
    const solo = questionnaireBrief({ surface: 'logo', intent: 'stop', feeling: 'urgent', density: 'few-words' });
    expect(solo).toContain('Voice anchor: not specified.');
    expect(solo).toContain('This brief is solo. One typeface, one role. Set role to "solo" on each pick.');
  });

  it.each([
    [{ surface: 'poster', intent: 'stop', feeling: 'urgent', density: 'headlines' }, 'An urgent, stop-first poster. Mostly headlines.'],
    [{ surface: 'screen', intent: 'read', feeling: 'modern', density: 'mixed', voice: '2026 fintech' }, 'A modern, read-first screen UI. Headlines and body. Voice: 2026 fintech.'],
  ] as const)('display text %#', (answers, text) => {
    expect(questionnaireDisplay(answers)).toBe(text);
  });

  it('starts at the first open question and sums up the answered ones', () => {
    expect(firstOpenStep({})).toBe(0);
    expect(firstOpenStep({ surface: 'poster', intent: 'read' })).toBe(2);
    expect(firstOpenStep({ surface: 'poster', intent: 'read', feeling: 'calm', density: 'mixed' })).toBe(4);
    expect(answersSummary({ surface: 'editorial', feeling: 'warm', density: 'mixed' })).toBe('book or magazine · warm · headlines + body');
  });

  it('shares and reads the answers back', () => {
    const link = shareLink({ surface: 'poster', intent: 'stop', feeling: 'urgent', density: 'few-words', voice: 'riot grrrl & co' });
    expect(link).toBe('typestead://questionnaire?surface=poster&intent=stop&feeling=urgent&density=few-words&voice=riot+grrrl+%26+co');
    expect(answersFrom({ surface: 'poster', intent: 'sideways', feeling: 7 })).toEqual({ surface: 'poster' });
  });
});
