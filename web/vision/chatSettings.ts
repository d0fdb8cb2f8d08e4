// The chat's own choices kept between runs: models of both slots, compare, intent and display.
import { isText, localStore } from '../app/storage';
import type { Intent } from '../ai/suggest';

export const MODEL_KEY = 'typestead.vision-chat.model';
export const MODEL_CHOSEN_KEY = 'typestead.vision-chat.model-chosen';
export const COMPARE_KEY = 'typestead.vision-chat.compare';
export const MODEL_B_KEY = 'typestead.vision-chat.modelB';
export const INTENT_KEY = 'typestead.vision-chat.intent';
export const DISPLAY_KEY = 'typestead.vision-chat.display';

export type Display = 'grid' | 'rationale';

/** Model ids and flags are short plain texts; older builds stored some as JSON strings. */
function readPlain(key: string): string | null {
  const raw = localStore.readText(key);
  if (raw === null) return null;
  const unquoted = localStore.readValue<string | null>(key, (v): v is string => isText(v, 200), null);
  return unquoted ?? (raw.length <= 200 ? raw : null);
}

export interface ChatSettings {
  modelA: string | null;
  modelChosen: boolean;
  compare: boolean;
  modelB: string | null;
  intent: Intent;
  display: Display;
}

export function readChatSettings(): ChatSettings {
  return {
    modelA: readPlain(MODEL_KEY),
    modelChosen: readPlain(MODEL_CHOSEN_KEY) === '1',
    compare: readPlain(COMPARE_KEY) === '1',
    modelB: readPlain(MODEL_B_KEY),
    intent: readPlain(INTENT_KEY) === 'stop' ? 'stop' : 'read',
    display: readPlain(DISPLAY_KEY) === 'grid' ? 'grid' : 'rationale',
  };
}

export function writeChatSetting(key: string, value: string | null): void {
  if (value === null || value === '') localStore.remove(key);
  else localStore.writeText(key, value);
}
