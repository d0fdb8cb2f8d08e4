// Crash and failure reports sent to the engine when the user agrees.
import { buildLabel, UI_VERSION } from '../app/edition';
import { IN_SHELL } from '../bridge/shell';
import type { UiFont } from '../library/uiFont';
import { clearActions, readActions, type Action } from './actions';

export interface ReportedError {
  name: string;
  message: string;
  stack?: string;
  componentStack?: string;
}

export interface CrashReport {
  survey?: string;
  lastActions: Action[];
  error: ReportedError;
  env: { userAgent: string; platform: string; appVersion: string; inShell: boolean; route: string };
}

export type FailureKind = 'install-failure' | 'kit-failure' | 'export-failure';

const FAILURE_ERROR_NAMES: Record<FailureKind, string> = {
  'install-failure': 'InstallFailure',
  'kit-failure': 'KitFailure',
  'export-failure': 'ExportFailure',
};

export interface FailureReport {
  kind: FailureKind;
  survey?: string;
  lastActions: Action[];
  error: { name: string; message: string };
  installContext: { family: string; style: string; postscriptName: string; source?: string };
  env: { userAgent: string; platform: string; inShell: boolean; route: string };
}

function platformEnv() {
  const nav = globalThis.navigator;
  return {
    userAgent: nav?.userAgent ?? '',
    platform: nav?.platform ?? '',
    inShell: IN_SHELL,
    route: globalThis.location?.hash ?? '',
  };
}

function withSurvey<T extends object>(body: T, survey: string | undefined): T & { survey?: string } {
  const trimmed = survey?.trim();
  return trimmed ? { survey: trimmed, ...body } : body;
}

export function errorOf(error: unknown, componentStack?: string): ReportedError {
  const e = error instanceof Error ? error : new Error(String(error));
  const reported: ReportedError = { name: e.name, message: e.message };
  if (e.stack) reported.stack = e.stack;
  if (componentStack) reported.componentStack = componentStack;
  return reported;
}

export function buildCrashReport(error: ReportedError, survey?: string): CrashReport {
  const env = platformEnv();
  return withSurvey(
    {
      lastActions: readActions(),
      error,
      env: {
        userAgent: env.userAgent,
        platform: env.platform,
        appVersion: `${UI_VERSION} (${buildLabel()})`,
        inShell: env.inShell,
        route: env.route,
      },
    },
    survey,
  );
}

export function buildFailureReport(kind: FailureKind, font: UiFont, message: string, survey?: string): FailureReport {
  return withSurvey(
    {
      kind,
      lastActions: readActions(),
      error: { name: FAILURE_ERROR_NAMES[kind], message },
      installContext: { family: font.family, style: font.style, postscriptName: font.postscriptName, source: font.source },
      env: platformEnv(),
    },
    survey,
  );
}

async function postReport(body: object, failurePrefix: string): Promise<string> {
  const res = await fetch('/api/crash-report', {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    credentials: 'include',
    body: JSON.stringify(body),
  });
  if (!res.ok) throw new Error(`${failurePrefix} ${res.status}`);
  const answer = (await res.json().catch(() => ({}))) as { id?: unknown };
  return typeof answer.id === 'string' ? answer.id : String(answer.id ?? '');
}

/** Sends a crash report; on success the action log it carried is cleared. */
export async function sendCrashReport(report: CrashReport): Promise<string> {
  const id = await postReport(report, 'server responded');
  clearActions();
  return id;
}

export function sendFailureReport(report: FailureReport): Promise<string> {
  return postReport(report, 'server');
}
