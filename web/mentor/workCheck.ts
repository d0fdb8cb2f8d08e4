// "Check my work": the engine compares the open InDesign document with the brief; the page groups
// the results, tells apart what only comes in a later step, and compares with the last run.
import { callEngine, isMissingRoute, messageOf } from './engineCall';
import { isObject, text } from './store';

export type CheckResult = 'met' | 'not_met' | 'your_call' | 'cant_check';

export interface CheckItem {
  id: string;
  label: string;
  result: CheckResult;
  detail: string;
  why: string;
  step?: number;
}

export function checkItemFrom(raw: unknown, index: number): CheckItem | null {
  if (!isObject(raw)) return null;
  const result = ['met', 'not_met', 'your_call', 'cant_check'].includes(raw.result as string) ? (raw.result as CheckResult) : 'cant_check';
  const step = typeof raw.step === 'number' && Number.isInteger(raw.step) && raw.step > 0 ? raw.step : undefined;
  return { id: text(raw.id) || `item-${index}`, label: text(raw.label) || 'A check', result, detail: text(raw.detail), why: text(raw.why), step };
}

export type Group = 'not_met' | 'your_call' | 'met' | 'later' | 'cant_check';
export const GROUP_ORDER: readonly Group[] = ['not_met', 'your_call', 'met', 'later', 'cant_check'];
export const GROUP_WORDS: Record<Group, string> = { not_met: 'not met', your_call: 'your call', met: 'met', later: 'later', cant_check: "can't check" };

export interface GroupedItem extends CheckItem {
  group: Group;
  later?: string;
  change?: 'fixed' | 'worse';
}

const RANK: Partial<Record<CheckResult, number>> = { not_met: 0, your_call: 1, met: 2 };

/** "id#occurrence" for each item, so that repeated ids are matched in order. */
function keysOf(items: readonly { id: string }[]): string[] {
  const seen = new Map<string, number>();
  return items.map((i) => {
    const n = seen.get(i.id) ?? 0;
    seen.set(i.id, n + 1);
    return `${i.id}#${n}`;
  });
}

export type Change = 'fixed' | 'worse' | 'still';

/**
 * Each result against the same check of an earlier run (matched by id and occurrence), in the order
 * not met < your call < met: "fixed", "worse", "still" when not met both times. Can't-check never
 * compares.
 */
export function changesAgainst(items: readonly { id: string; result: CheckResult }[], previous: readonly { id: string; result: CheckResult }[] | null): (Change | undefined)[] {
  const before = new Map<string, CheckResult>();
  if (previous) keysOf(previous).forEach((k, i) => before.set(k, previous[i].result));
  return keysOf(items).map((k, i) => {
    const old = before.get(k);
    const now = RANK[items[i].result];
    const then = old ? RANK[old] : undefined;
    if (now === undefined || then === undefined) return undefined;
    if (now !== then) return now > then ? 'fixed' : 'worse';
    return now === 0 ? 'still' : undefined;
  });
}

export function groupItems(items: readonly CheckItem[], previous: readonly CheckItem[] | null, steps: readonly { title: string }[], current: number, done: readonly string[]): GroupedItem[] {
  const changes = changesAgainst(items, previous);
  const grouped = items.map((item, i): GroupedItem => {
    let group: Group = item.result;
    let later: string | undefined;
    const stepIndex = item.step !== undefined ? item.step - 1 : -1;
    const step = steps[stepIndex];
    if (item.result === 'not_met' && step && stepIndex > current && !done.includes(step.title)) {
      group = 'later';
      later = `Comes in step ${item.step}, "${step.title}". You are on step ${current + 1}, so this is not a miss: nothing to fix yet.`;
    }
    const change = changes[i] === 'still' ? undefined : changes[i];
    return { ...item, group, later, change };
  });
  return GROUP_ORDER.flatMap((g) => grouped.filter((i) => i.group === g));
}

export function countLine(items: readonly GroupedItem[]): string {
  return GROUP_ORDER.map((g) => [g, items.filter((i) => i.group === g).length] as const)
    .filter(([, n]) => n > 0)
    .map(([g, n]) => `${n} ${GROUP_WORDS[g]}`)
    .join(' · ');
}

export type CheckRun = { ok: true; items: CheckItem[] } | { ok: false; message: string };

export async function runWorkCheck(assignmentId: string, signal?: AbortSignal): Promise<CheckRun> {
  const answer = await callEngine('/api/student/check', { method: 'POST', body: { assignmentId }, timeoutMs: 45_000, signal });
  if (answer.kind === 'timeout') return { ok: false, message: 'The check took too long and was stopped. Close any open dialog in InDesign, then try again.' };
  if (answer.kind === 'unreachable') return { ok: false, message: 'Typestead is not answering. Quit Typestead and open it again.' };
  if (answer.kind === 'aborted') return { ok: false, message: '' };
  if (isMissingRoute(answer)) return { ok: false, message: 'This copy of Typestead cannot check work yet. Update Typestead, then open it again.' };
  if (!answer.ok) return { ok: false, message: messageOf(answer.body) || `The check could not run (error ${answer.status}). Try again.` };
  const raw = isObject(answer.body) ? answer.body.items : undefined;
  if (!Array.isArray(raw)) return { ok: false, message: 'The check came back in a form Typestead cannot read. Try again.' };
  return { ok: true, items: raw.map(checkItemFrom).filter((i): i is CheckItem => i !== null) };
}
