// The device-wide switch for anonymous usage events. Reports and the local log ignore it.
import { localStore, type WriteResult } from '../app/storage';

export const OPT_OUT_KEY = 'typestead.telemetry.opt-out';

export function isOptedOut(): boolean {
  return localStore.readText(OPT_OUT_KEY) === '1';
}

export function setOptedOut(out: boolean): WriteResult {
  return out ? localStore.writeText(OPT_OUT_KEY, '1') : localStore.remove(OPT_OUT_KEY);
}
