// The assistant's status and the chip that says who answered: before any answer it follows the
// service status; after one, the last answer's source.

export type Tier = 'on-device' | 'cloud' | 'rules';

export interface ServiceStatus {
  tier: Tier | 'unknown';
  reason: string;
  modelLabel: string | null;
  keyState: string | null;
}

export interface Problem {
  code: string;
  message: string;
}

export interface LastSource {
  via: string;
  modelLabel: string | null;
  problem: Problem | null;
  skipped: 'named_style' | 'not_a_request' | null;
}

export const PROBLEM_LABELS: Record<string, string> = {
  key_rejected: 'key rejected',
  key_missing: 'no key',
  no_credits: 'no credits',
  rate_limited: 'model busy',
  not_found: 'model not found',
  provider_unavailable: 'model did not answer',
  network: 'not answering',
  local_unavailable: 'on-device unavailable',
  local_starting: 'on-device starting',
  no_moves: 'no usable answer',
  interrupted: 'interrupted',
  truncated: 'cut off',
};

export const STATUS_UNKNOWN_REASON = 'Typestead could not say which model is available.';

/** The on-device model's answers name it either way; both mean this machine's own model. */
export function normaliseVia(via: unknown): string {
  if (via === 'on-device' || via === 'apple/on-device') return 'apple/on-device';
  return via === 'cloud' ? 'cloud' : typeof via === 'string' && via ? via : 'rules';
}

export function viaLabel(via: string, modelLabel: string | null): string {
  if (via === 'apple/on-device') return 'Apple On-Device';
  if (via === 'cloud') return modelLabel || 'cloud model';
  if (via === 'coach') return 'coach';
  return 'craft rules';
}

export interface Chip {
  label: string;
  title: string;
}

export function chipFor(status: ServiceStatus, last: LastSource | null): Chip {
  if (last) {
    if (last.problem) {
      return {
        label: `craft rules · ${PROBLEM_LABELS[last.problem.code] ?? 'no model'}`,
        title: `${last.problem.message} The craft rules answered from your own words.`,
      };
    }
    if (last.via === 'apple/on-device') return { label: 'Apple On-Device · this Mac', title: 'Apple Intelligence on this Mac answered the last turn. Private, no network, no key.' };
    if (last.via === 'cloud') {
      return {
        label: `${last.modelLabel || 'cloud model'} · your key`,
        title: `${last.modelLabel || 'A cloud model'} answered the last turn, through your OpenRouter key.`,
      };
    }
    if (last.skipped === 'named_style') return { label: 'craft rules', title: 'You named a style, so the craft rules set it straight from your words. No model was needed for it.' };
    if (last.skipped === 'not_a_request') return { label: 'craft rules', title: 'Your words did not name a quality of the letter, so no model was asked.' };
    return { label: 'craft rules', title: 'The craft rules answered the last turn from your words.' };
  }
  switch (status.tier) {
    case 'unknown':
      return { label: 'checking…', title: 'Finding out which model can answer.' };
    case 'on-device':
      return { label: 'Apple On-Device · this Mac', title: 'Apple Intelligence on this Mac. Private, no network, no key.' };
    case 'cloud':
      return { label: `${status.modelLabel || 'cloud model'} · your key`, title: status.reason || 'Your OpenRouter key. Richer reasoning, on your account.' };
    default: {
      const why = status.keyState === 'rejected' ? 'key rejected' : status.keyState === 'no_credits' ? 'no credits' : 'no model';
      return { label: `craft rules · ${why}`, title: `${status.reason || 'No model can answer right now.'} The craft rules still read your words and move the dials.` };
    }
  }
}
