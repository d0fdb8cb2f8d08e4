// The short local log of what the user did; each step also goes out as an anonymous usage event.
import { isFiniteNumber, isRecord, isText, localStore } from '../app/storage';
import type { Action } from './action';
import { sendUsageEvent } from './usage';

export type { Action } from './action';

export const ACTIONS_KEY = 'typestead.telemetry.actions';
export const MAX_ACTIONS = 50;

function isAction(value: unknown): value is Action {
  return (
    isRecord(value) &&
    isFiniteNumber(value.ts) &&
    isText(value.kind, 256) &&
    isText(value.route) &&
    (value.detail === undefined || isText(value.detail))
  );
}

export function readActions(): Action[] {
  return localStore.readList(ACTIONS_KEY, isAction);
}

export function currentRoute(): string {
  const hash = globalThis.location?.hash ?? '';
  return hash || '/';
}

/**
 * `eventDetail`: what the anonymous usage event says instead of `detail`, for details that hold
 * the user's own words (the local log keeps them; the event must not carry them).
 */
export function recordAction(kind: string, detail?: string, eventDetail?: string): Action {
  const action: Action = { ts: Date.now(), kind, route: currentRoute() };
  if (detail !== undefined) action.detail = detail;
  const log = [...readActions(), action].slice(-MAX_ACTIONS);
  // A full or blocked storage loses the log, never the action itself.
  localStore.writeList(ACTIONS_KEY, log, isAction);
  if (eventDetail === undefined) sendUsageEvent(action);
  else sendUsageEvent({ ...action, detail: eventDetail });
  return action;
}

export function recentActions(n?: number): Action[] {
  const log = readActions();
  return n === undefined || n >= log.length ? log : log.slice(log.length - n);
}

export function clearActions(): void {
  localStore.remove(ACTIONS_KEY);
}

/** "<local time> · <kind>[ · <detail>][ (<route>)]" */
export function formatAction(action: Action): string {
  const time = new Date(action.ts).toLocaleTimeString();
  return `${time} · ${action.kind}${action.detail ? ` · ${action.detail}` : ''}${action.route ? ` (${action.route})` : ''}`;
}
