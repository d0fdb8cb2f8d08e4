// The full-window screen shown after a crash: what happened, a report to send, a mail fallback.
import { useState } from 'react';
import { buildLabel, UI_VERSION } from './edition';
import { formatAction, type Action } from '../telemetry/actions';
import { crashMail } from '../telemetry/mail';
import { buildCrashReport, sendCrashReport, type ReportedError } from '../telemetry/reports';
import { MailLink } from './MailLink';

type Status = { state: 'idle' } | { state: 'sending' } | { state: 'sent'; id: string } | { state: 'failed' };

const LISTED_ACTIONS = 10;

interface CrashScreenProps {
  error: ReportedError;
  when: Date;
  /** The user's actions before the crash, kept by the caller: a sent report clears the stored log. */
  actions: readonly Action[];
}

export function CrashScreen({ error, when, actions }: CrashScreenProps) {
  const [survey, setSurvey] = useState('');
  const [status, setStatus] = useState<Status>({ state: 'idle' });
  const last = actions[actions.length - 1];
  const listed = actions.slice(-LISTED_ACTIONS);
  const label = buildLabel();

  const send = async () => {
    setStatus({ state: 'sending' });
    try {
      const id = await sendCrashReport(buildCrashReport(error, survey));
      setStatus({ state: 'sent', id });
    } catch {
      setStatus({ state: 'failed' });
    }
  };

  const mail = crashMail({
    error,
    survey,
    when: new Date(),
    version: `${UI_VERSION} (${label})`,
    route: location.hash,
    actions,
  });

  return (
    <div className="crash-screen" role="alertdialog" aria-label="Typestead crash">
      <div className="crash-card">
        <p className="label">
          CRASH · {when.toLocaleTimeString()} · {label}
        </p>
        <h1 className="display-italic">
          Typestead hit a wall<span className="coral">.</span>
        </h1>
        <p>
          Your work is fine. Every kit you have already exported still works. This screen does not lose anything. Send
          the report and the agent will pick up the crash and ship a fix. You will see a notification in the app when
          it has.
        </p>
        <div className="crash-box">
          <p className="label">last action</p>
          <p className="mono">{last ? formatAction(last) : '(no action recorded)'}</p>
          <p className="label">error</p>
          <p className="mono crash-error">
            {error.name}: {error.message}
          </p>
        </div>
        {status.state !== 'sent' && (
          <label className="crash-survey">
            <span>what were you trying to do? (optional, helps the agent fix faster)</span>
            <textarea rows={3} placeholder="One sentence is enough." value={survey} onChange={(e) => setSurvey(e.target.value)} />
          </label>
        )}
        {status.state === 'sent' && (
          <p className="crash-sent">
            <strong>✓ report sent</strong> Report id: {status.id}. The agent picks it up from here. You will see a
            notification in the app when the heal ships.
          </p>
        )}
        {status.state === 'failed' && (
          <p className="crash-failed">
            <strong className="coral">report could not reach the server</strong> Use the email fallback below. It will
            open your mail client with the diagnostic pre-filled. Same content the server would have stored.
          </p>
        )}
        <div className="row">
          {status.state !== 'sent' && (
            <button type="button" className="btn btn-ink" disabled={status.state === 'sending'} onClick={send}>
              {status.state === 'sending' ? 'sending…' : 'send report'}
            </button>
          )}
          <MailLink className="btn" href={mail}>
            ↗ email me directly
          </MailLink>
          <button type="button" className="btn" onClick={() => location.reload()}>
            ↺ reload the app
          </button>
        </div>
        <details className="crash-actions">
          <summary>recent actions ({listed.length})</summary>
          <ol>
            {listed.map((a, i) => (
              <li key={i} className="mono">
                {formatAction(a)}
              </li>
            ))}
          </ol>
        </details>
      </div>
    </div>
  );
}
