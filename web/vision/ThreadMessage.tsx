// One message of the thread. Memoised: a message paints again only when it changes, however long
// the thread is, and an answer's streamed words paint only their own paragraph.
import { memo } from 'react';
import { NAME_MATCH_TITLE, type FailureAction } from '../ai/failures';
import type { Model } from '../ai/models';
import type { UiFont } from '../library/uiFont';
import type { PaneKey } from './panes';
import { AnswerView, type AnswerContext } from './AnswerView';
import type { Display } from './chatSettings';
import type { ChatMessage, UserMessage } from './chatTypes';
import type { SessionStore } from './sessions';
import { ShareLink } from './ShareLink';

/** What every answer in the thread shares; the same object until one of its parts changes. */
export interface ThreadBase {
  models: readonly Model[];
  library: readonly UiFont[];
  display: Display;
  busy: boolean;
  localCanRun: boolean;
  /** Where streaming answers find their newest words. */
  store: SessionStore;
}

export interface ThreadMessageProps {
  m: ChatMessage;
  /** The nearest earlier user message, for an answer. */
  user: UserMessage | undefined;
  base: ThreadBase;
  /** The share link shown under this answer, or null. */
  share: string | null;
  onAction(message: ChatMessage & { role: 'agent' }, pane: PaneKey, action: FailureAction): void;
  onPick: AnswerContext['onPick'];
  onPickOne(font: UiFont): void;
}

export const ThreadMessage = memo(function ThreadMessage({ m, user, base, share, onAction, onPick, onPickOne }: ThreadMessageProps) {
  const ctx = (pane: PaneKey): AnswerContext => ({
    ...base,
    sample: user?.headline || user?.displayText || user?.text || 'the shape of language',
    onAction: (action) => m.role === 'agent' && onAction(m, pane, action),
    onPick,
    live: { store: base.store, messageId: m.id, pane },
  });
  return (
    m.role === 'user' ? (
      <div className="msg msg-user">
        <p className="label">you</p>
        {m.imageDataUrl ? <img className="msg-image" src={m.imageDataUrl} alt="your picture" /> : m.imageOmitted && <p className="label">moodboard image · not kept in history</p>}
        {m.color && (
          <p className="label">
            <span className="swatch" style={{ background: m.color }} /> {m.color} · from the color lab
          </p>
        )}
        <p>{m.displayText || m.text || '(image only)'}</p>
      </div>
    ) : (
      <div className="msg msg-agent" data-testid="agent-message">
        {m.compare ? (
          <>
            <div className="pane" data-pane="a">
              <AnswerView answer={m.compare.a} model={m.compare.a.model} ctx={ctx('a')} />
            </div>
            <hr className="pane-divider" />
            <div className="pane" data-pane="b">
              <AnswerView answer={m.compare.b} model={m.compare.b.model} ctx={ctx('b')} />
            </div>
            {!m.nameMatch &&
              [m.compare.a, m.compare.b].every((pane) => pane.error && !pane.streaming && !pane.text && !pane.picks?.length) && (
                <button type="button" className="btn-quiet" title={NAME_MATCH_TITLE} onClick={() => onAction(m, 'a', 'show_name_match')}>
                  Show a name match instead (not AI)
                </button>
              )}
          </>
        ) : (
          <AnswerView answer={m} ctx={ctx('single')} />
        )}
        {share && !m.streaming && (m.picks?.length ?? 0) > 0 && <ShareLink link={share} />}
        {m.nameMatch && (
          <div className="name-match">
            <p className="label">
              <span className="badge">Not AI</span> · name match from your library
            </p>
            {m.nameMatch.picks.length ? (
              <>
                <p>Fonts in your library whose names share words with your brief. No model read your brief, so there is no reasoning behind these.</p>
                {m.nameMatch.picks.map((p) => {
                  const font = base.library.find((f) => f.id === p.id);
                  return (
                    <button key={p.id} type="button" className="pick-card" disabled={!font} onClick={() => font && onPickOne(font)}>
                      <span className="pick-family">{p.family}</span>
                      <span className="label">{p.style}</span>
                      <span className="pick-reason">{p.reason}</span>
                    </button>
                  );
                })}
              </>
            ) : (
              <p>No font names in your library share words with your brief.</p>
            )}
          </div>
        )}
      </div>
    ));
});
