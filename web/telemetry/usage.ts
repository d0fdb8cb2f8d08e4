// Fire-and-forget usage events to the engine.
import { UI_VERSION } from '../app/edition';
import type { Action } from './action';
import { isOptedOut } from './optOut';

export const USAGE_EVENT_PATH = '/api/telemetry/event';

export function sendUsageEvent(action: Action): void {
  if (action.kind === 'crash' || isOptedOut()) return;
  const body = JSON.stringify({
    ts: action.ts,
    kind: action.kind,
    detail: action.detail,
    route: action.route,
    appVersion: UI_VERSION,
  });
  try {
    const nav = globalThis.navigator;
    if (nav && typeof nav.sendBeacon === 'function') {
      if (nav.sendBeacon(USAGE_EVENT_PATH, new Blob([body], { type: 'application/json' }))) return;
    }
    void globalThis
      .fetch(USAGE_EVENT_PATH, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        credentials: 'include',
        keepalive: true,
        body,
      })
      .catch(() => {});
  } catch {
    // usage events never disturb the user
  }
}
