// Turns a parsed link into an effect on the app frame, looking faces up in the library and recipes.
import { tuningHints } from '../library/tuningHints';
import type { TuningHints, UiFont } from '../library/uiFont';
import type { DeepLinkTarget, QuestionnaireAnswers } from './deepLinks';
import { findByFamily, findByFamilyStyle, findByPostscriptName } from './fontResolution';

/** The fields of a stored recipe that links rely on. */
export interface RecipeRef {
  id: string;
  postscriptName: string;
  family: string;
  style: string;
  tracking?: number;
  leading?: number;
  axis?: Record<string, number>;
  perPair?: Record<string, number>;
}

export type DeepLinkEffect =
  | { kind: 'pick'; font: UiFont; hints?: TuningHints }
  | { kind: 'hash'; hash: string }
  | { kind: 'gallery' }
  | { kind: 'questionnaire'; answers?: QuestionnaireAnswers }
  | { kind: 'none' };

export function resolveDeepLink(
  target: DeepLinkTarget,
  fonts: readonly UiFont[],
  recipes: readonly RecipeRef[],
): DeepLinkEffect {
  switch (target.kind) {
    case 'recipe': {
      const recipe = recipes.find((r) => r.id === target.id) ?? recipes.find((r) => r.postscriptName === target.id);
      if (!recipe) return { kind: 'none' };
      const font =
        findByPostscriptName(fonts, recipe.postscriptName) ?? findByFamilyStyle(fonts, recipe.family, recipe.style);
      return font ? { kind: 'pick', font, hints: tuningHints(recipe, { perPair: false }) } : { kind: 'none' };
    }
    case 'font': {
      const font = findByPostscriptName(fonts, target.postscriptName) ?? findByFamily(fonts, target.postscriptName);
      return font ? { kind: 'pick', font } : { kind: 'none' };
    }
    case 'learn':
      return { kind: 'hash', hash: `#/learn/${target.primer}` };
    case 'indesign':
      return { kind: 'hash', hash: '#/mentor' };
    case 'gallery':
      return { kind: 'gallery' };
    case 'questionnaire':
      return { kind: 'questionnaire', answers: target.answers };
    default:
      return { kind: 'none' };
  }
}
