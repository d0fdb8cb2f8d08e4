// The short local log of what the user did; each step also goes out as an anonymous usage event.
import { sendUsageEvent } from './usage';

export interface Action {
  ts: number;
  kind: string;
  detail?: string;
  route: string;
}

export const ACTIONS_KEY = 'typestead.telemetry.actions';
export const MAX_ACTIONS = 50;

function storage(): Storage | undefined {
  try {
    return globalThis.localStorage;
  } catch {
    return undefined;
  }
}

function isAction(value: unknown): value is Action {
  const a = value as Action;
  return typeof a === 'object' && a !== null && typeof a.ts === 'number' && typeof a.kind === 'string';
}

export function readActions(): Action[] {
  try {
    const value: unknown = JSON.parse(storage()?.getItem(ACTIONS_KEY) ?? '[]');
    return Array.isArray(value) ? value.filter(isAction) : [];
  } catch {
    return [];
  }
}

export function currentRoute(): string {
  const hash = globalThis.location?.hash ?? '';
  return hash || '/';
}

export function recordAction(kind: string, detail?: string): Action {
  const action: Action = { ts: Date.now(), kind, route: currentRoute() };
  if (detail !== undefined) action.detail = detail;
  const log = [...readActions(), action].slice(-MAX_ACTIONS);
  try {
    storage()?.setItem(ACTIONS_KEY, JSON.stringify(log));
  } catch {
    // a full or blocked storage loses the log, never the action itself
  }
  sendUsageEvent(action);
  return action;
}

export function recentActions(n?: number): Action[] {
  const log = readActions();
  return n === undefined || n >= log.length ? log : log.slice(log.length - n);
}

export function clearActions(): void {
  try {
    storage()?.removeItem(ACTIONS_KEY);
  } catch {
    // nothing to clear
  }
}

/** "<local time> · <kind>[ · <detail>][ (<route>)]" */
export function formatAction(action: Action): string {
  const time = new Date(action.ts).toLocaleTimeString();
  return `${time} · ${action.kind}${action.detail ? ` · ${action.detail}` : ''}${action.route ? ` (${action.route})` : ''}`;
}
