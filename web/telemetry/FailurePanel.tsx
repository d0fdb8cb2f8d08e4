// The panel that install, kit and export failures share: what to try, and a report to send.
import { useEffect, useState, type ReactNode } from 'react';
import type { UiFont } from '../library/uiFont';
import { FAILURE_LABELS, failureMail } from './mail';
import { buildFailureReport, sendFailureReport, type FailureKind } from './reports';
import { MailLink } from '../app/MailLink';

export interface FailurePanelProps {
  kind: FailureKind;
  badge: string;
  title: string;
  subline: string;
  steps: readonly ReactNode[];
  font: UiFont;
  message: string;
  open: boolean;
  onRetry(): void;
  onDismiss(): void;
}

/** Most panels offer three steps; one that has fewer says so. */
const COUNT_WORDS = ['nothing', 'one thing', 'two things', 'three things', 'four things'];

type SendState = { status: 'idle' } | { status: 'sending' } | { status: 'sent'; id: string } | { status: 'failed' };

export function FailurePanel(props: FailurePanelProps) {
  const { kind, font, message, open } = props;
  const [send, setSend] = useState<SendState>({ status: 'idle' });
  const [survey, setSurvey] = useState('');
  const [detailOpen, setDetailOpen] = useState(false);

  // Each opening starts a fresh report.
  useEffect(() => {
    if (open) setSend({ status: 'idle' });
  }, [open]);

  const label = FAILURE_LABELS[kind];
  const mail = failureMail({
    label,
    font,
    survey,
    message,
    userAgent: navigator.userAgent,
    route: location.hash,
  });

  const sendReport = async () => {
    setSend({ status: 'sending' });
    try {
      const id = await sendFailureReport(buildFailureReport(kind, font, message, survey));
      setSend({ status: 'sent', id });
    } catch {
      setSend({ status: 'failed' });
    }
  };

  return (
    <section className={`failure-panel ${open ? 'is-open' : 'is-closed'}`} aria-hidden={!open} aria-label={label}>
      <p className="failure-badge">{props.badge}</p>
      <h3 className="display-italic">{props.title}</h3>
      <p>{props.subline}</p>
      <p className="label">{COUNT_WORDS[props.steps.length] ?? 'things'} to try</p>
      <ol className="failure-steps">
        {props.steps.map((step, i) => (
          <li key={i}>
            <span className="mono">{String(i + 1).padStart(2, '0')}</span> {step}
          </li>
        ))}
      </ol>
      <div className="failure-report">
        <p className="label">still broken? · you're part of this build</p>
        <p>
          We are building Typestead in the open and these reports are how it heals. Drop a sentence about what you were
          doing and an autonomous agent picks it up. The fix lands in the next build with verification steps so you can
          confirm it.
        </p>
        <textarea
          rows={2}
          value={survey}
          placeholder="One sentence is enough. What were you trying to do?"
          onChange={(e) => setSurvey(e.target.value)}
        />
        {send.status === 'sent' && (
          <p>
            ✓ report sent · id <span title={send.id}>{send.id.slice(0, 8)}…</span> · the agent picks it up from here.
          </p>
        )}
        {send.status === 'failed' && (
          <p className="coral">
            report could not reach the server. Use email instead.
          </p>
        )}
        <div className="row">
          {send.status !== 'sent' && (
            <button type="button" className="btn" disabled={send.status === 'sending'} onClick={sendReport}>
              {send.status === 'sending' ? 'sending…' : '↗ send to the agent'}
            </button>
          )}
          <MailLink className="btn" href={mail}>
            ↗ email me directly
          </MailLink>
          <button type="button" className="btn" onClick={props.onRetry}>
            ↺ try again
          </button>
          <button type="button" className="btn" onClick={props.onDismiss}>
            dismiss
          </button>
        </div>
        <button type="button" className="link-button" onClick={() => setDetailOpen((o) => !o)}>
          {detailOpen ? '↓ technical detail' : '→ technical detail'}
        </button>
        {detailOpen && <pre className="technical-detail">{message}</pre>}
      </div>
    </section>
  );
}
