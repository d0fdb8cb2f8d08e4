// Questionnaire links and colours meant for the chat. The chat's code loads on demand, so what
// arrives before it is ready waits here instead of being lost.
import { COLOR_CONTEXT_EVENT, OPEN_QUESTIONNAIRE_EVENT } from '../app/events';
import type { QuestionnaireAnswers } from './questionnaire';

export type InboxItem = { kind: 'questionnaire'; answers: QuestionnaireAnswers } | { kind: 'color'; hex: string };

const waiting: InboxItem[] = [];
let reader: ((item: InboxItem) => void) | null = null;

function deliver(item: InboxItem) {
  if (reader) reader(item);
  else waiting.push(item);
}

const ANSWER_KEYS = ['surface', 'intent', 'feeling', 'density', 'voice'] as const;

export function answersFrom(detail: unknown): QuestionnaireAnswers {
  const answers: QuestionnaireAnswers = {};
  if (!detail || typeof detail !== 'object') return answers;
  for (const key of ANSWER_KEYS) {
    const value = (detail as Record<string, unknown>)[key];
    if (typeof value === 'string' && value.trim()) (answers as Record<string, string>)[key] = value.trim().slice(0, 240);
  }
  if (answers.intent !== undefined && answers.intent !== 'read' && answers.intent !== 'stop') delete answers.intent;
  return answers;
}

let installed = false;
/** Starts listening for the frame's events; called once when the page starts. */
export function installChatInbox(target: EventTarget = window): void {
  if (installed) return;
  installed = true;
  target.addEventListener(OPEN_QUESTIONNAIRE_EVENT, (e) => deliver({ kind: 'questionnaire', answers: answersFrom((e as CustomEvent).detail) }));
  target.addEventListener(COLOR_CONTEXT_EVENT, (e) => {
    const detail = (e as CustomEvent).detail as { hex?: unknown } | string | undefined;
    const hex = typeof detail === 'string' ? detail : detail?.hex;
    if (typeof hex === 'string') deliver({ kind: 'color', hex });
  });
}

/** The chat reads what waited, then everything that arrives while it is open. */
export function readInbox(onItem: (item: InboxItem) => void): () => void {
  reader = onItem;
  waiting.splice(0).forEach(onItem);
  return () => {
    if (reader === onItem) reader = null;
  };
}
