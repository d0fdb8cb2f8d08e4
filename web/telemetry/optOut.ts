// The device-wide switch for anonymous usage events. Reports and the local log ignore it.

export const OPT_OUT_KEY = 'typestead.telemetry.opt-out';

export function isOptedOut(): boolean {
  try {
    return globalThis.localStorage?.getItem(OPT_OUT_KEY) === '1';
  } catch {
    return false;
  }
}

export function setOptedOut(out: boolean): void {
  try {
    if (out) globalThis.localStorage?.setItem(OPT_OUT_KEY, '1');
    else globalThis.localStorage?.removeItem(OPT_OUT_KEY);
  } catch {
    // storage blocked: the choice cannot be kept
  }
}
