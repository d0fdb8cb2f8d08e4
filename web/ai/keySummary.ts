// One-line descriptions of the saved OpenRouter key.
import type { KeyStatus } from './models';
import { endSentence, withoutFinalStop } from './sentences';

export const KEY_NOT_CHECKED_REASON = 'It has not been checked with OpenRouter yet.';

function dollars(n: number): string {
  return `$${n.toFixed(2)}`;
}

/** A reason worth showing: not empty braces, and not the summary's own words again. */
function usefulReason(reason: string | undefined, summary: string): string {
  const r = reason?.trim() ?? '';
  if (!r || /^[{[]\s*[}\]]$/.test(r)) return '';
  return withoutFinalStop(r).toLowerCase() === withoutFinalStop(summary).toLowerCase() ? '' : r;
}

export function keySummary(key: KeyStatus | null | undefined): string {
  if (!key) return 'Key not checked yet.';
  const reason = usefulReason(key.reason, key.state === 'rejected' ? 'OpenRouter did not accept this key' : 'Key saved');
  switch (key.state) {
    case 'works':
      if (key.isFreeTier) return 'Key works · free models only until you add credits';
      if (typeof key.limitRemaining === 'number') return `Key works · ${dollars(key.limitRemaining)} left`;
      return "Key works. Your balance is on OpenRouter's credits page.";
    case 'no_credits':
      return 'Key saved, but it has no credits. The free model still works.';
    case 'rejected':
      return reason ? `OpenRouter did not accept this key: ${endSentence(reason)}` : 'OpenRouter did not accept this key.';
    case 'unknown':
      return reason ? `Key saved. ${endSentence(reason)}` : 'Key saved, but OpenRouter could not be reached to check it.';
    default:
      return 'No key saved yet.';
  }
}

export function shortKeyLabel(key: KeyStatus | null | undefined): string {
  if (!key) return 'not checked';
  switch (key.state) {
    case 'works':
      if (key.isFreeTier) return 'works · free models only';
      if (typeof key.limitRemaining === 'number') return `works · ${dollars(key.limitRemaining)} left`;
      return 'works';
    case 'rejected':
      return 'rejected';
    case 'no_credits':
      return 'out of credits';
    case 'unknown':
      return 'saved, not checked';
    case 'none':
      return 'none yet';
    default:
      return 'not checked';
  }
}

export type KeyTone = 'green' | 'coral' | 'muted';

export function keyTone(key: KeyStatus | null | undefined): KeyTone {
  if (!key) return 'muted';
  if (key.state === 'works' && !key.isFreeTier) return 'green';
  if (key.state === 'rejected' || key.state === 'no_credits') return 'coral';
  return 'muted';
}

/** Shown after a replacement key was refused: the saved key stays as it was. */
export function notSavedMessage(message: string): string {
  return `${withoutFinalStop(message)}. It was not saved.`;
}
