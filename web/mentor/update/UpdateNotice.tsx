// The update banner: asks the shell's updater for a newer signed release a few seconds after start
// and every six hours, installs it with progress, and restarts into it. Outside the shell it renders
// nothing and never checks.
import { useEffect, useRef, useState } from 'react';
import { openLink } from '../../bridge/openLink';
import { IN_SHELL, shellBridge, type UpdateProgress } from '../../bridge/shell';
import { UPDATE_FALLBACK_URL } from '../../app/settings';
import { failedText, failureReason, progressText, readyText, REOPEN_TEXT, RESTARTING_TEXT, rolledBackReason } from './updateTexts';
import './update.css';

export const FIRST_CHECK_MS = 5_000;
export const CHECK_EVERY_MS = 360 * 60_000;
/** A restart that has not happened by then is taken as failed: the update is installed all the same. */
export const RESTART_GRACE_MS = 10_000;

export interface Update {
  version: string;
  currentVersion?: string;
  date?: string;
  body?: string;
  /** This release was installed once and did not run, so the version before it came back. */
  rolledBack?: boolean;
  /** "not-started" when the system could not start its program at all (else it never opened its window). */
  rolledBackCause?: string;
  /** The system's words for why it could not start. */
  rolledBackDetail?: string;
}

function rollbackWords(update: Update): string {
  const notStarted = update.rolledBackCause === 'not-started'
    ? (typeof update.rolledBackDetail === 'string' ? update.rolledBackDetail : '')
    : undefined;
  return rolledBackReason(update.version, update.currentVersion, notStarted);
}

type Banner =
  | { kind: 'none' }
  | { kind: 'ready'; update: Update }
  | { kind: 'installing'; version: string; received: number; total: number | null }
  | { kind: 'restarting'; version: string; late: boolean }
  | { kind: 'failed'; version: string; reason: string };

function asUpdate(value: unknown): Update | null {
  if (!value || typeof value !== 'object') return null;
  const version = (value as { version?: unknown }).version;
  return typeof version === 'string' && version !== '' ? (value as Update) : null;
}

export default function UpdateNotice({ inShell = IN_SHELL }: { inShell?: boolean }) {
  const [banner, setBanner] = useState<Banner>({ kind: 'none' });
  const [dismissed, setDismissed] = useState(false);
  const installing = useRef(false);

  useEffect(() => {
    if (!inShell) return;
    const check = () => {
      if (installing.current) return;
      shellBridge()
        .updater.check()
        .then((found) => {
          const update = asUpdate(found);
          if (!update) return;
          const next: Banner = update.rolledBack
            ? { kind: 'failed', version: update.version, reason: rollbackWords(update) }
            : { kind: 'ready', update };
          setBanner((b) => (b.kind === 'none' || (b.kind === 'ready' && next.kind === 'ready') ? next : b));
        })
        .catch((error) => console.warn('[student-update] check failed', error));
    };
    const first = window.setTimeout(check, FIRST_CHECK_MS);
    const every = window.setInterval(check, CHECK_EVERY_MS);
    return () => {
      window.clearTimeout(first);
      window.clearInterval(every);
    };
  }, [inShell]);

  useEffect(() => {
    if (banner.kind !== 'restarting' || banner.late) return;
    const timer = window.setTimeout(() => setBanner({ ...banner, late: true }), RESTART_GRACE_MS);
    return () => window.clearTimeout(timer);
  }, [banner]);

  if (!inShell) return null;

  const install = async (version: string) => {
    installing.current = true;
    let received = 0;
    let total: number | null = null;
    setBanner({ kind: 'installing', version, received, total });
    const onProgress = (event: UpdateProgress) => {
      if (event?.kind === 'Started') total = typeof event.contentLength === 'number' ? event.contentLength : null;
      else if (event?.kind === 'Progress' && Number.isFinite(event.chunkLength)) received += event.chunkLength;
      setBanner({ kind: 'installing', version, received, total });
    };
    try {
      await shellBridge().updater.downloadAndInstall(onProgress);
    } catch (error) {
      installing.current = false;
      setBanner({ kind: 'failed', version, reason: failureReason(error) });
      return;
    }
    setBanner({ kind: 'restarting', version, late: false });
    shellBridge()
      .restart()
      .catch(() => setBanner({ kind: 'restarting', version, late: true }));
  };

  switch (banner.kind) {
    case 'none':
      return null;
    case 'ready':
      if (dismissed) return null;
      return (
        <div className="update-banner" role="status">
          <span>{readyText(banner.update.version)}</span>
          <button type="button" className="btn" onClick={() => install(banner.update.version)}>
            Update now
          </button>
          <button type="button" className="btn-quiet" onClick={() => setDismissed(true)}>
            Later
          </button>
        </div>
      );
    case 'installing':
      return (
        <div className="update-banner" role="status">
          <span>{progressText(banner.received, banner.total)}</span>
        </div>
      );
    case 'restarting':
      return (
        <div className="update-banner" role="status">
          <span>{banner.late ? REOPEN_TEXT : RESTARTING_TEXT}</span>
        </div>
      );
    case 'failed':
      return (
        <div className="update-banner is-failed" role="alert">
          <span>{failedText(banner.reason)}</span>
          {UPDATE_FALLBACK_URL && (
            <button type="button" className="btn" onClick={() => void openLink(UPDATE_FALLBACK_URL)}>
              Download the newest version
            </button>
          )}
          <button type="button" className="btn-quiet" onClick={() => setBanner({ kind: 'none' })}>
            Close
          </button>
        </div>
      );
  }
}
