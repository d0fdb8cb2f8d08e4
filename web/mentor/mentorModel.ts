// Which cloud model answers as the guide and the mentor. The pick is the one Vision keeps (one
// pick for both), read and written through Vision's own settings; an on-device pick cannot serve
// here, because a small model on this Mac can make up menu names.
import type { CatalogueProblem } from '../ai/modelApi';
import { canPick, isLocalModel, modelState, type Catalogue, type Model, type ModelStatus } from '../ai/models';
import { MODEL_CHOSEN_KEY, MODEL_KEY, readChatSettings, writeChatSetting } from '../vision/chatSettings';

export type MentorModel =
  | { kind: 'ready'; model: Model }
  /** The shared pick is an on-device model: the student chooses a cloud one first. */
  | { kind: 'on-device'; picked: Model; instead: Model | null }
  | { kind: 'none'; message: string };

const KEY_BLOCKED = new Set(['needs_key', 'key_rejected', 'no_credits', 'unavailable', 'not_found']);

/** A cloud model the current key can reach. */
export function usableWithKey(model: Model, status: ModelStatus | null): boolean {
  return !isLocalModel(model.id) && canPick(model, status) && !KEY_BLOCKED.has(modelState(model, status));
}

export function catalogueMessage(problem: CatalogueProblem | undefined): string {
  if (problem === 'unreachable') return 'Typestead is not answering, so no model can answer right now. Quit Typestead, open it again, then press retry.';
  if (problem === 'empty') return 'Typestead has no models to offer right now. Press retry.';
  return 'The model list did not load. Press retry, or open your key.';
}

/**
 * The stored pick when it is a cloud model the key can use, else the list's default if usable,
 * else the first usable cloud model, else the default or the first cloud model.
 */
export function chooseMentorModel(stored: { id: string | null; chosenByUser: boolean }, catalogue: Catalogue | null, status: ModelStatus | null, problem?: CatalogueProblem): MentorModel {
  if (!catalogue || !catalogue.models.length) return { kind: 'none', message: catalogueMessage(catalogue ? 'empty' : problem) };
  const cloud = catalogue.models.filter((m) => !isLocalModel(m.id));
  const def = cloud.find((m) => m.id === catalogue.defaultModel);
  const fallback = (def && usableWithKey(def, status) ? def : undefined) ?? cloud.find((m) => usableWithKey(m, status)) ?? def ?? cloud[0] ?? null;
  const picked = catalogue.models.find((m) => m.id === stored.id);
  if (picked && isLocalModel(picked.id) && stored.chosenByUser) return { kind: 'on-device', picked, instead: fallback };
  if (picked && !isLocalModel(picked.id) && usableWithKey(picked, status)) return { kind: 'ready', model: picked };
  if (!fallback) return { kind: 'none', message: catalogueMessage('empty') };
  return { kind: 'ready', model: fallback };
}

export function onDeviceMessage(picked: Model): string {
  return `You picked ${picked.label} in Vision. It cannot be the guide or the mentor: it is a small model on this Mac, and it can make up menu names. The guide and the mentor need a cloud model.`;
}

export function storedPick(): { id: string | null; chosenByUser: boolean } {
  const s = readChatSettings();
  return { id: s.modelA, chosenByUser: s.modelChosen };
}

/** The student's own pick, shared with Vision. */
export function storePick(id: string): void {
  writeChatSetting(MODEL_KEY, id);
  writeChatSetting(MODEL_CHOSEN_KEY, '1');
}
