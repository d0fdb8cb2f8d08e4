// The conversation with the design assistant: the chip that says who answered, the turns, the
// message box, and "clear talk" (asks twice). Without a working key it offers to paste one: the key
// goes to the engine through the shared key panel, and the service is asked again.
import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { KeyPanel } from '../../ai/KeyPanel';
import { chipFor, viaLabel } from '../assistant/chip';
import type { DesignAssistant, StrokeSelection } from '../assistant/designAssistant';

export const CLEAR_ARM_MS = 3_000;

/** True when the service or the last answer says the model key is missing or refused. */
export function needsKey(keyState: string | null, problemCode: string | null | undefined): boolean {
  return keyState === 'none' || keyState === 'rejected' || problemCode === 'key_missing' || problemCode === 'key_rejected';
}

export interface AssistantPanelProps {
  assistant: DesignAssistant;
  /** The strokes selected in the editor when a message is sent: short commands act on them at once. */
  selection?: () => StrokeSelection | null;
  fetchFn?: typeof fetch;
}

export function AssistantPanel({ assistant, selection, fetchFn }: AssistantPanelProps) {
  const state = useSyncExternalStore(
    (listener) => {
      const off = assistant.subscribe(listener);
      return () => void off();
    },
    () => assistant.state,
  );
  const [text, setText] = useState('');
  const [clearArmed, setClearArmed] = useState(false);
  const [keyOpen, setKeyOpen] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => {
    void assistant.refreshStatus();
    return () => {
      if (timer.current) clearTimeout(timer.current);
    };
  }, [assistant]);
  const chip = chipFor(state.status, state.last);
  const lastProblem = state.last?.problem?.code ?? null;
  const lastAnswer = [...state.turns].reverse().find((t) => t.role === 'assistant' && t.via !== 'coach');
  const lastAsked = lastAnswer?.problem && lastAnswer.asked ? lastAnswer : null;

  const submit = () => {
    if (!text.trim() || state.busy) return;
    void assistant.send(text, selection?.() ?? null);
    setText('');
  };

  return (
    <section className="glyph-assistant" aria-label="assistant">
      <p className="label">
        assistant{' '}
        <span className="glyph-chip" title={chip.title} data-testid="assistant-chip">
          {chip.label}
        </span>
      </p>
      {(needsKey(state.status.keyState, lastProblem) || lastAsked) && !state.busy && (
        <p className="glyph-assistant-actions">
          {needsKey(state.status.keyState, lastProblem) && (
            <button type="button" className="btn-quiet" onClick={() => setKeyOpen((o) => !o)}>
              paste a key
            </button>
          )}
          {lastAsked && (
            <button type="button" className="btn-quiet" onClick={() => void assistant.send(lastAsked.asked!)}>
              retry
            </button>
          )}
        </p>
      )}
      {keyOpen && (
        <KeyPanel
          keyStatus={null}
          localCanRun={false}
          fetchFn={fetchFn}
          onKeyChanged={() => {
            setKeyOpen(false);
            void assistant.refreshStatus();
          }}
          onClose={() => setKeyOpen(false)}
        />
      )}
      <ol className="glyph-turns" aria-live="polite">
        {state.turns.map((t) => (
          <li key={t.id} className={`glyph-turn is-${t.role}`}>
            {t.role === 'assistant' && <span className="label">{t.pending ? 'thinking…' : viaLabel(t.via ?? 'rules', t.modelLabel ?? null)} · </span>}
            {t.text}
          </li>
        ))}
      </ol>
      <form
        className="glyph-ask"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        <input aria-label="tell the assistant" placeholder="heavier, wider, more contrast…" value={text} onChange={(e) => setText(e.target.value)} />
        <button type="submit" className="btn-quiet" disabled={state.busy || !text.trim()}>
          send
        </button>
        <button
          type="button"
          className="btn-quiet"
          disabled={!state.turns.length}
          title={clearArmed ? 'click again to clear the conversation · or wait 3s' : undefined}
          onClick={() => {
            if (clearArmed) {
              setClearArmed(false);
              assistant.clearConversation();
            } else {
              setClearArmed(true);
              timer.current = setTimeout(() => setClearArmed(false), CLEAR_ARM_MS);
            }
          }}
        >
          {clearArmed ? 'clear the talk?' : 'clear talk'}
        </button>
      </form>
    </section>
  );
}
