import { describe, expect, it } from 'vitest';
import type { UiFont } from '../library/uiFont';
import { resolveDeepLink, type RecipeRef } from './deepLinkResolve';
import { deepLinkFromHash, learnPrimerFor, parseDeepLink } from './deepLinks';

describe('parseDeepLink', () => {
  it.each([
    ['typestead://recipe/r-123', { kind: 'recipe', id: 'r-123' }],
    ['typestead://recipe/', { kind: 'unknown' }],
    ['typestead://recipe', { kind: 'unknown' }],
    ['typestead://font/Inter%20Tight-Bold', { kind: 'font', postscriptName: 'Inter Tight-Bold' }],
    ['typestead://font', { kind: 'unknown' }],
    ['typestead://FONT/Chewy-Regular', { kind: 'font', postscriptName: 'Chewy-Regular' }],
    ['typestead://learn/Optical', { kind: 'learn', primer: 'optical-sizes' }],
    ['typestead://learn', { kind: 'learn', primer: 'kerning' }],
    ['typestead://learn/moments', { kind: 'learn', primer: 'history' }],
    ['typestead://gallery', { kind: 'gallery' }],
    ['typestead://gallery/', { kind: 'gallery' }],
    ['typestead://indesign', { kind: 'indesign' }],
    ['typestead-student://gallery', { kind: 'gallery' }],
    ['typestead://elsewhere', { kind: 'unknown' }],
    ['https://typestead.app/gallery', { kind: 'unknown' }],
    ['not a url', { kind: 'unknown' }],
  ])('%s', (url, target) => {
    expect(parseDeepLink(url)).toEqual(target);
  });

  it.each([
    ['typestead://questionnaire?intent=maybe&feeling=calm', { feeling: 'calm' }],
    ['typestead://questionnaire?surface=poster&intent=read&feeling=&density=airy&voice=loud', { surface: 'poster', intent: 'read', density: 'airy', voice: 'loud' }],
    ['typestead://questionnaire?intent=stop', { intent: 'stop' }],
    ['typestead://questionnaire?intent=maybe&feeling=', undefined],
    ['typestead://questionnaire', undefined],
  ])('questionnaire %s', (url, answers) => {
    expect(parseDeepLink(url)).toEqual({ kind: 'questionnaire', answers });
  });

  it('reads the location hash as a link in a browser', () => {
    expect(deepLinkFromHash('#/learn/var')).toEqual({ kind: 'learn', primer: 'variable-fonts' });
    expect(deepLinkFromHash('#gallery')).toEqual({ kind: 'gallery' });
    expect(deepLinkFromHash('#/color')).toEqual({ kind: 'unknown' });
    expect(deepLinkFromHash('')).toEqual({ kind: 'unknown' });
  });
});

describe('learnPrimerFor', () => {
  it.each([
    ['kern', 'kerning'],
    ['KERNING', 'kerning'],
    ['variable', 'variable-fonts'],
    ['anatomy', 'anatomy'],
    ['personality', 'personality'],
    ['optical', 'optical-sizes'],
    ['history', 'history'],
    ['moment', 'history'],
    ['ligatures', 'kerning'],
    [undefined, 'kerning'],
    ['', 'kerning'],
  ])('%j → %s', (word, primer) => {
    expect(learnPrimerFor(word)).toBe(primer);
  });
});

function font(postscriptName: string, family: string, style = 'Regular'): UiFont {
  return { id: `/fonts/${postscriptName}.otf#0`, postscriptName, fullName: `${family} ${style}`, family, style };
}

describe('resolveDeepLink', () => {
  const interBold = font('InterTight-Bold', 'Inter Tight', 'Bold');
  const interRegular = font('InterTight-Regular', 'Inter Tight');
  const chewy = font('Chewy-Regular', 'Chewy');
  const fonts = [interRegular, interBold, chewy];
  const recipes: RecipeRef[] = [
    { id: 'r-1', postscriptName: 'InterTight-Bold', family: 'Inter Tight', style: 'Bold', tracking: 0.02, leading: 1.1, axis: { wght: 700 }, perPair: { AV: -0.02 } },
    { id: 'r-2', postscriptName: 'Gone-Regular', family: 'Chewy', style: 'Regular', tracking: 0.1 },
    { id: 'r-3', postscriptName: 'Missing-Regular', family: 'Missing', style: 'Regular' },
  ];

  it('a recipe link picks the face by PostScript name with tracking, leading and axes as hints', () => {
    expect(resolveDeepLink({ kind: 'recipe', id: 'r-1' }, fonts, recipes)).toEqual({
      kind: 'pick',
      font: interBold,
      hints: { tracking: 0.02, leading: 1.1, axis: { wght: 700 } },
    });
  });

  it('a recipe link may name the recipe by its PostScript name, and falls back to family and style', () => {
    expect(resolveDeepLink({ kind: 'recipe', id: 'InterTight-Bold' }, fonts, recipes)).toMatchObject({ font: interBold });
    expect(resolveDeepLink({ kind: 'recipe', id: 'r-2' }, fonts, recipes)).toEqual({ kind: 'pick', font: chewy, hints: { tracking: 0.1 } });
  });

  it.each([
    ['unknown recipe', { kind: 'recipe', id: 'r-404' }],
    ['recipe whose face is not installed', { kind: 'recipe', id: 'r-3' }],
    ['font that is not in the library', { kind: 'font', postscriptName: 'Nope' }],
    ['unknown link', { kind: 'unknown' }],
  ] as const)('%s does nothing', (_, target) => {
    expect(resolveDeepLink(target, fonts, recipes)).toEqual({ kind: 'none' });
  });

  it('a font link finds the PostScript name, else the family', () => {
    expect(resolveDeepLink({ kind: 'font', postscriptName: 'InterTight-Bold' }, fonts, [])).toEqual({ kind: 'pick', font: interBold });
    expect(resolveDeepLink({ kind: 'font', postscriptName: 'Inter Tight' }, fonts, [])).toEqual({ kind: 'pick', font: interRegular });
  });

  it.each([
    [{ kind: 'learn', primer: 'anatomy' }, { kind: 'hash', hash: '#/learn/anatomy' }],
    [{ kind: 'indesign' }, { kind: 'hash', hash: '#/mentor' }],
    [{ kind: 'gallery' }, { kind: 'gallery' }],
    [{ kind: 'questionnaire', answers: { feeling: 'calm' } }, { kind: 'questionnaire', answers: { feeling: 'calm' } }],
  ] as const)('%j', (target, effect) => {
    expect(resolveDeepLink(target, fonts, recipes)).toEqual(effect);
  });
});
