// An answer's words. While it streams, the words come from the session store's live text, so this
// paragraph alone paints each frame; the thread keeps its newest words in view as they grow.
import { useCallback, useLayoutEffect, useRef, useSyncExternalStore } from 'react';
import type { Answer } from './chatTypes';
import type { PaneKey } from './panes';
import type { SessionStore } from './sessions';

/** Where an answer's streamed words are found before its message holds them. */
export interface LiveSource {
  store: SessionStore;
  messageId: string;
  pane: PaneKey;
}

export function AnswerText({ answer, live }: { answer: Answer; live?: LiveSource }) {
  const store = live?.store;
  const messageId = live?.messageId ?? '';
  const pane = live?.pane ?? 'single';
  const subscribe = useCallback((listener: () => void) => store?.subscribeLive(messageId, pane, listener) ?? (() => {}), [store, messageId, pane]);
  const text = useSyncExternalStore(subscribe, () => (answer.streaming && store?.liveText(messageId, pane)) || answer.text);
  const shown = useRef<HTMLParagraphElement>(null);
  useLayoutEffect(() => {
    if (!answer.streaming) return;
    // The last child of the thread is the marker its newest words scroll to.
    shown.current?.closest('.thread')?.lastElementChild?.scrollIntoView?.({ block: 'end' });
  }, [answer.streaming, text]);
  return (
    <p ref={shown} className="answer-text tagline" data-testid="answer-text">
      {text}
      {answer.streaming && <span className="cursor">▍</span>}
    </p>
  );
}
