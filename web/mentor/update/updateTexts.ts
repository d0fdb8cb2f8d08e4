// What the update banner says. The sentences that tell the student what to do on their system name
// what works on Linux, where this build runs.

export const UPDATE_TEXTS = {
  permission: 'Linux would not let Typestead Student replace itself where it is installed.',
  manualStep: 'You can download the newest version and run its install script.',
} as const;

const REASONS: ReadonlyArray<{ words: RegExp; reason: string }> = [
  { words: /signature/i, reason: "the download did not carry Typestead's signature, so it was not installed." },
  { words: /no space|not enough (free )?(disk )?space|disk (is )?full|enospc|quota/i, reason: 'there is not enough free disk space for the update.' },
  { words: /permission|denied|read-only|eacces|eperm/i, reason: UPDATE_TEXTS.permission },
  {
    words: /network|connect|timeout|timed out|dns|offline|request/i,
    reason: 'the download could not finish. Check your internet connection.',
  },
];

/** The reason shown for an install error, chosen by the words of its message. */
export function failureReason(error: unknown): string {
  const message = error instanceof Error ? error.message : String(error ?? '');
  return REASONS.find((r) => r.words.test(message))?.reason ?? 'something went wrong while installing.';
}

/** "Downloading the update…" with a whole percentage once the size is known (and not zero). */
export function progressText(received: number, contentLength: number | null): string {
  if (!contentLength || contentLength <= 0 || !Number.isFinite(contentLength)) return 'Downloading the update…';
  return `Downloading the update… ${Math.min(100, Math.round((received / contentLength) * 100))}%`;
}

export function readyText(version: string): string {
  return `A new version of Typestead Student is ready (${version}). Updating takes about a minute and keeps your work.`;
}

export function failedText(reason: string): string {
  return `The update did not install: ${reason} ${UPDATE_TEXTS.manualStep}`;
}

/**
 * Why a release installed earlier is not running: it never opened its window, or (with the system's
 * words in `notStarted`) the system could not start it, so the one before it came back.
 */
export function rolledBackReason(version: string, current?: string, notStarted?: string): string {
  const back = `so Typestead Student went back to ${current ? `version ${current}` : 'the version before it'}.`;
  if (notStarted === undefined) return `version ${version} did not open its window on two starts, ${back}`;
  const why = notStarted.trim().replace(/[.\s]+$/, '');
  return `version ${version} could not be started${why ? ` (${why})` : ''}, ${back}`;
}

export const RESTARTING_TEXT = 'Update installed. Typestead Student is restarting.';
export const REOPEN_TEXT = 'Update installed. Typestead Student could not restart itself: close it and open it again to use the new version.';
