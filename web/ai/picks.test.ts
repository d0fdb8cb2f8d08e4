import { describe, expect, it } from 'vitest';
import type { UiFont } from '../library/uiFont';
import { modelKey, modelName, servedDiffers } from './answeredBy';
import { nameMatch } from './nameMatch';
import { resolveFace, tuningHints } from './picks';

function face(family: string, style = 'Regular'): UiFont {
  return { id: `${family}-${style}`, postscriptName: '', fullName: `${family} ${style}`, family, style };
}

const library = [face('Inter', 'Bold'), face('Inter'), face('inter tight'), face('Bodoni Moda', 'Italic'), face('Space Mono'), face('DM Serif Display')];

describe('picks', () => {
  it.each([
    ['family and style, style in any case', { family: 'Inter', style: 'regular' }, 'Inter-Regular'],
    ['the family when the style is missing', { family: 'Inter', style: 'Black' }, 'Inter-Bold'],
    ['the family in another case', { family: 'INTER TIGHT' }, 'inter tight-Regular'],
    ['a family that starts with it', { family: 'bodoni' }, 'Bodoni Moda-Italic'],
    ['not in the library', { family: 'Söhne' }, null],
  ])('%s', (_, pick, id) => {
    expect(resolveFace(pick, library)?.id ?? null).toBe(id);
  });

  it('keeps only hints that are numbers', () => {
    expect(tuningHints({ family: 'x', tracking: -0.01, leading: Number.NaN, axis_hints: { wght: 650, opsz: 'big' as never } })).toEqual({ tracking: -0.01, axis: { wght: 650 } });
    expect(tuningHints({ family: 'x', axis_hints: {} })).toBeNull();
  });
});

describe('name match', () => {
  it('weights the table words and long words, highest first, ties in library order, at most three', () => {
    const picks = nameMatch('A fashion poster for a jazz club, very modern display serif', library);
    expect(picks.map((p) => p.font.id)).toEqual(['DM Serif Display-Regular', 'Inter-Bold', 'Inter-Regular']);
    expect(picks[0].reason).toBe('Matched: serif, display');
  });

  it('finds nothing for words no name shares', () => {
    expect(nameMatch('quiet', library)).toEqual([]);
  });
});

describe('served model', () => {
  it.each([
    ['openai/gpt-4o', 'openai/gpt-4o-2024-08-06', false, false],
    ['anthropic/claude-sonnet-4', 'anthropic/claude-sonnet-4-20250514', false, false],
    ['google/gemini-2.5-flash:free', 'google/gemini-2.5-flash', false, false],
    ['openai/gpt-4o', 'openai/gpt-4o-mini', false, true],
    ['apple/on-device', 'llama-3.2-3b-instruct', true, false],
    ['apple/on-device', 'llama-3.2-3b-instruct', false, false],
  ])('%s served as %s', (asked, served, local, differs) => {
    expect(servedDiffers(asked, served, local)).toBe(differs);
  });

  it('names models', () => {
    expect(modelKey('Openai/GPT-4o-2024-08-06')).toBe('openai/gpt-4o');
    expect(modelName(null, [])).toBe('an unrecorded model');
    expect(modelName('apple/on-device', [])).toBe('Apple On-Device');
  });
});
