// The OpenRouter key panel. The key goes from the field straight to the engine; the field is
// emptied after every save, and the page keeps only the engine's masked form of it.
import { useRef, useState, type Ref } from 'react';
import { ExternalLink } from '../app/ExternalLink';
import { OPENROUTER_CREDITS_URL, OPENROUTER_HOME_URL, OPENROUTER_KEYS_URL, OPENROUTER_KEY_PREFIX } from '../app/settings';
import { saveKey, type KeySaveResult } from './modelApi';
import { keySummary, keyTone, notSavedMessage } from './keySummary';
import type { KeyStatus } from './models';
import './ai.css';

export interface KeyPanelProps {
  /** The saved key's state, or null when it is not known. */
  keyStatus: KeyStatus | null;
  localCanRun: boolean;
  onKeyChanged(key: KeyStatus): void;
  /** Switches slot a to the local model; hidden when absent or the local model cannot run. */
  onUseLocal?: () => void;
  /** Without it the panel cannot be closed (shown while a cloud model needs a key). */
  onClose?: () => void;
  inputRef?: Ref<HTMLInputElement>;
  fetchFn?: typeof fetch;
}

type Outcome = { tone: 'green' | 'coral' | 'muted'; text: string; credits: boolean } | null;

export const REMOVE_KEY_QUESTION = 'Remove your OpenRouter key from Typestead? Cloud models stop working until you paste one again.';

export function KeyPanel(p: KeyPanelProps) {
  const [draft, setDraft] = useState('');
  const [saving, setSaving] = useState(false);
  const [outcome, setOutcome] = useState<Outcome>(null);
  const busy = useRef(false);
  const hasKey = !!p.keyStatus && p.keyStatus.state !== 'none';

  async function send(key: string) {
    if (busy.current) return;
    busy.current = true;
    setSaving(true);
    // The field never holds the key once it has been sent.
    setDraft('');
    let result: KeySaveResult;
    try {
      result = await saveKey(key, p.fetchFn);
    } finally {
      busy.current = false;
      setSaving(false);
    }
    if (!result.ok) {
      setOutcome({ tone: 'coral', text: result.rejected ? notSavedMessage(result.message) : result.message, credits: false });
      return;
    }
    p.onKeyChanged(result.key);
    if (!result.hasKey) setOutcome({ tone: 'muted', text: 'Key removed from Typestead.', credits: false });
    else
      setOutcome({
        tone: keyTone(result.key),
        text: keySummary(result.key),
        credits: result.key.state === 'no_credits' || (result.key.state === 'works' && result.key.isFreeTier === true),
      });
  }

  function save() {
    const key = draft.trim();
    if (!key) return;
    void send(key);
  }

  function remove() {
    if (!window.confirm(REMOVE_KEY_QUESTION)) return;
    void send('');
  }

  const summaryCredits = hasKey && (p.keyStatus?.state === 'no_credits' || (p.keyStatus?.state === 'works' && p.keyStatus.isFreeTier === true));

  return (
    <section className="key-panel" aria-label="your OpenRouter key">
      <div className="key-panel-head">
        <p>
          One OpenRouter key works for every cloud model here.
          {p.localCanRun ? ' Apple On-Device needs no key.' : ''}
        </p>
        {p.onClose && (
          <button type="button" className="btn-quiet" onClick={p.onClose}>
            close
          </button>
        )}
      </div>
      {hasKey && !outcome && (
        <p className={`key-summary tone-${keyTone(p.keyStatus)}`} data-testid="key-summary">
          {p.keyStatus?.masked && <span className="mono key-masked">{p.keyStatus.masked}</span>} {keySummary(p.keyStatus)}
          {summaryCredits && (
            <>
              {' '}
              <ExternalLink href={OPENROUTER_CREDITS_URL}>Add credits</ExternalLink>
            </>
          )}
        </p>
      )}
      <details className="key-howto" open={!hasKey}>
        <summary>how to get a key (about 3 minutes)</summary>
        <ol>
          <li>
            Open <ExternalLink href={OPENROUTER_HOME_URL}>{OPENROUTER_HOME_URL.replace(/^https:\/\//, '')}</ExternalLink> and sign in, or make a free account.
          </li>
          <li>
            Add a little credit on the <ExternalLink href={OPENROUTER_CREDITS_URL}>credits page</ExternalLink>. A few dollars lasts a long time. You can skip
            this and use only the free model.
          </li>
          <li>
            Go to <ExternalLink href={OPENROUTER_KEYS_URL}>Keys</ExternalLink>, press Create Key, give it any name, and copy it.
          </li>
          <li>Paste the key below and press save key. OpenRouter keys begin with {OPENROUTER_KEY_PREFIX}</li>
        </ol>
      </details>
      <div className="key-row">
        <input
          ref={p.inputRef}
          type="password"
          aria-label="OpenRouter key"
          autoComplete="off"
          spellCheck={false}
          name="typestead-openrouter-key"
          data-lpignore="true"
          placeholder={hasKey ? 'paste a new key to replace it' : `${OPENROUTER_KEY_PREFIX}…`}
          value={draft}
          onChange={(e) => setDraft(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              save();
            }
          }}
        />
        <button type="button" className="btn btn-ink" disabled={saving || !draft.trim()} title={draft.trim() ? undefined : 'paste a key first'} onClick={save}>
          {saving ? 'checking…' : 'save key'}
        </button>
      </div>
      {outcome && (
        <p className={`key-summary tone-${outcome.tone}`} role="status">
          {outcome.tone !== 'coral' && p.keyStatus?.masked && <span className="mono key-masked">{p.keyStatus.masked}</span>} {outcome.text}
          {outcome.credits && (
            <>
              {' '}
              <ExternalLink href={OPENROUTER_CREDITS_URL}>Add credits</ExternalLink>
            </>
          )}
        </p>
      )}
      <div className="key-actions">
        {p.onUseLocal && p.localCanRun && (
          <button type="button" className="btn-quiet" onClick={p.onUseLocal}>
            use Apple On-Device instead (free)
          </button>
        )}
        {hasKey && (
          <button type="button" className="btn-quiet" disabled={saving} onClick={remove}>
            remove key
          </button>
        )}
      </div>
    </section>
  );
}
