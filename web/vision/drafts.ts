// The unsent brief of each session, kept so a reload or a crash does not lose what was typed.
import { isRecord, localStore, type LocalStore } from '../app/storage';

export const DRAFTS_KEY = 'typestead.vision-chat.drafts.v1';
const MAX_DRAFT = 40_000;

type Drafts = Record<string, string>;
const isDrafts = (v: unknown): v is Drafts => isRecord(v) && Object.values(v).every((t) => typeof t === 'string' && t.length <= MAX_DRAFT);

export function readDraft(sessionId: string, store: LocalStore = localStore): string {
  return store.readValue(DRAFTS_KEY, isDrafts, {})[sessionId] ?? '';
}

/** Keeps the draft of one session; an empty draft is forgotten, as are drafts of sessions that are gone. */
export function writeDraft(sessionId: string, text: string, liveIds: readonly string[], store: LocalStore = localStore): void {
  const drafts = store.readValue(DRAFTS_KEY, isDrafts, {});
  const next: Drafts = {};
  for (const id of liveIds) if (drafts[id] && id !== sessionId) next[id] = drafts[id];
  if (text) next[sessionId] = text.slice(0, MAX_DRAFT);
  store.writeValue(DRAFTS_KEY, next, isDrafts);
}
