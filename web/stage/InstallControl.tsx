// The install button beside "typing in", and the panel that explains a failed install.
import type { ReactNode } from 'react';
import type { UiFont } from '../library/uiFont';
import { FailurePanel } from '../telemetry/FailurePanel';
import type { InstallState } from './install';
import { SYSTEM_TEXTS } from './systemTexts';

export function InstallButton(p: { state: InstallState; inShell: boolean; helpOpen: boolean; onInstall(): void; onToggleHelp(): void }) {
  const { state } = p;
  switch (state.kind) {
    case 'idle':
      return null;
    case 'already-installed':
      return (
        <span className="badge badge-ok" title={SYSTEM_TEXTS.alreadyInstalledTitle}>
          ✓ system-installed
        </span>
      );
    case 'available':
      return (
        <button
          type="button"
          className="chip chip-action"
          title={p.inShell ? SYSTEM_TEXTS.installTitle : 'Browser mode: download the font file and double-click to install.'}
          onClick={p.onInstall}
        >
          ↓ {p.inShell ? 'install for system' : 'download + install'}
        </button>
      );
    case 'installing':
      return <span className="chip">installing…</span>;
    case 'installed':
      return (
        <span className="badge badge-ok" title={state.path}>
          ✓ {state.path.includes('/') ? 'installed system-wide' : state.path}
        </span>
      );
    case 'error':
      return (
        <button
          type="button"
          className={`chip chip-error${p.helpOpen ? '' : ' is-pulsing'}`}
          aria-label={p.helpOpen ? 'hide install help' : 'show install help'}
          onClick={p.onToggleHelp}
        >
          {p.helpOpen ? '↑ hide help' : state.stuck ? '⚠ not switched on' : '⚠ install failed'}
        </button>
      );
  }
}

export function InstallFailure(p: { font: UiFont; message: string; stuck: boolean; open: boolean; onRetry(): void; onDismiss(): void }) {
  const steps: ReactNode[] = [
    <>
      {SYSTEM_TEXTS.serviceStep} <code className="mono">{SYSTEM_TEXTS.serviceCommand}</code>
    </>,
    <>
      Still nothing? The kit is the other way in. <span className="mono">↗ kit</span> {SYSTEM_TEXTS.kitStepTail}
    </>,
  ];
  return (
    <FailurePanel
      kind="install-failure"
      badge={p.stuck ? 'not switched on' : 'install failed'}
      title={p.stuck ? `${p.font.family} is in your Fonts folder, not switched on yet.` : `${p.font.family} did not land.`}
      subline={
        p.stuck
          ? SYSTEM_TEXTS.stuckSubline
          : 'Your work is fine. The kit you exported still works. The typeface is still in your library. We just could not copy this one to your system fonts this time.'
      }
      steps={steps}
      font={p.font}
      message={p.message}
      open={p.open}
      onRetry={p.onRetry}
      onDismiss={p.onDismiss}
    />
  );
}
