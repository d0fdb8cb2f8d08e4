// Which of an assignment's approved families are installed on this Mac: the installed family
// names from the native scan, matched by the engine against the assignment's own list. Any
// failure (outside the app, a scan error, an engine error) shows nothing.
import type { UiFont } from '../library/uiFont';
import { callEngine } from './engineCall';
import { isObject } from './store';

export interface OnMac {
  listed: string;
  installed: string[];
}

export function familiesOf(fonts: readonly UiFont[]): string[] {
  return [...new Set(fonts.map((f) => f.family.trim()).filter(Boolean))];
}

export function foundFrom(body: unknown): OnMac[] {
  if (!isObject(body) || !Array.isArray(body.found)) return [];
  return body.found
    .filter(isObject)
    .filter((f) => typeof f.listed === 'string' && Array.isArray(f.installed))
    .map((f) => ({ listed: f.listed as string, installed: (f.installed as unknown[]).filter((n): n is string => typeof n === 'string') }));
}

async function installedFamilies(): Promise<string[]> {
  const { scanNativeFonts } = await import('../bridge/nativeFonts');
  return familiesOf(await scanNativeFonts());
}

export async function approvedOnMac(assignmentId: string, signal: AbortSignal, families: () => Promise<string[]> = installedFamilies): Promise<OnMac[]> {
  let names: string[];
  try {
    names = await families();
  } catch {
    return [];
  }
  if (signal.aborted) return [];
  const answer = await callEngine('/api/student/approved-on-mac', { method: 'POST', body: { assignmentId, families: names }, timeoutMs: 15_000, signal });
  return answer.kind === 'answer' && answer.ok ? foundFrom(answer.body) : [];
}
