// "Your InDesign": what Typestead reads of the open document, the problems and their fixes, and
// the tick that sends the document's state with every question.
import { useState } from 'react';
import { ASKING_WORDS, authorizeInDesign, launchInDesign, problemOf, readInDesign, stateLines, type PanelAction, type Reading } from './indesign';
import { openAutomationSettings } from './automationSettings';

type Busy = null | 'reading' | 'launching' | 'asking';

export function InDesignPanel({ includeState, onIncludeState, illustrator }: { includeState: boolean; onIncludeState(v: boolean): void; illustrator: boolean }) {
  const [reading, setReading] = useState<Reading | null>(null);
  const [busy, setBusy] = useState<Busy>(null);
  const [note, setNote] = useState('');

  async function read() {
    setBusy('reading');
    setReading(await readInDesign());
    setBusy(null);
  }

  async function act(action: PanelAction) {
    if (action === 'retry') return read();
    if (action === 'settings') {
      setNote(await openAutomationSettings());
      return;
    }
    if (action === 'launch') {
      setBusy('launching');
      const out = await launchInDesign();
      setNote(out.words);
      setBusy(null);
      return;
    }
    setBusy('asking');
    setNote(ASKING_WORDS);
    const out = await authorizeInDesign();
    setNote(out.words);
    setBusy(null);
    if (out.ok) await read();
  }

  const problem = reading && !reading.ok ? problemOf(reading.code, reading.message, reading.app) : null;
  const lines = reading?.ok ? (reading.summary.trim() ? [reading.summary.trim()] : stateLines(reading.state)) : [];
  const ACTION_WORDS: Record<PanelAction, string> = {
    retry: 'read again',
    launch: busy === 'launching' ? 'opening…' : 'open InDesign',
    authorize: busy === 'asking' ? 'waiting for your OK…' : 'ask for permission',
    settings: 'open Automation settings',
  };

  return (
    <section className="mentor-card" aria-label="Your InDesign">
      <h3>Your InDesign</h3>
      {!reading && <p>Press Read my InDesign to see what Typestead sees. With “let them read my InDesign” ticked, the guide and the mentor read it with every question.</p>}
      {reading?.ok && (
        lines.length ? (
          <ul data-testid="indesign-lines">{lines.map((l) => <li key={l}>{l}</li>)}</ul>
        ) : (
          <p>InDesign answered, but no document is in front. Open your assignment file, then press Read again.</p>
        )
      )}
      {reading?.ok && <p className="mentor-muted">Read at {reading.at.toLocaleTimeString()}. Changed something? Read again.</p>}
      {problem && (
        <div className="mentor-problem" role="alert" data-code={reading && !reading.ok ? reading.code : ''}>
          <strong>{problem.title}</strong>
          <p>{problem.detail}</p>
          <div className="mentor-row">
            {problem.actions.map((a) => (
              <button key={a} type="button" className="btn" disabled={busy !== null} onClick={() => void act(a)}>{ACTION_WORDS[a]}</button>
            ))}
          </div>
        </div>
      )}
      {note && <p role="status">{note}</p>}
      <div className="mentor-row">
        <button type="button" className="btn" disabled={busy !== null} onClick={() => void read()}>
          {busy === 'reading' ? 'reading…' : reading ? 'read again' : 'Read my InDesign'}
        </button>
        <label>
          <input type="checkbox" checked={includeState} onChange={(e) => onIncludeState(e.target.checked)} /> let them read my InDesign
        </label>
      </div>
      <p className="mentor-muted">Typestead reads the document you have open. It never changes your files.</p>
      {illustrator && <p className="mentor-muted">Working in Illustrator? Typestead cannot read it: export your PDF and use Check my file below.</p>}
    </section>
  );
}
