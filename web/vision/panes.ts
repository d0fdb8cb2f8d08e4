// An agent message holds one answer, or two side by side ("a" and "b") when comparing models.
import type { AgentMessage, Answer, Pane } from './chatTypes';

export type PaneKey = 'single' | 'a' | 'b';

export function answerOf(message: AgentMessage, pane: PaneKey): Answer | undefined {
  return pane === 'single' ? message : message.compare?.[pane];
}

export function patchAnswer(message: AgentMessage, pane: PaneKey, change: (a: Answer) => Answer): AgentMessage {
  if (pane === 'single') return change(message) as AgentMessage;
  if (!message.compare) return message;
  return { ...message, compare: { ...message.compare, [pane]: change(message.compare[pane]) as Pane } };
}
