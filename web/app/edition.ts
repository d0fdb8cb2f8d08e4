// Compile-time identity of this build of the page.

export const EDITION = 'student' as const;

/** Version of the page itself, sent with usage events and reports (independent of the app version). */
export const UI_VERSION = '0.1.0';

declare const __TYPESTEAD_BUILD_TIME__: string | undefined;

/** Moment the page was built; the test runner has no build, so it reads as "now". */
export const BUILD_TIME: string =
  typeof __TYPESTEAD_BUILD_TIME__ === 'string' ? __TYPESTEAD_BUILD_TIME__ : new Date().toISOString();

function pad2(n: number): string {
  return String(n).padStart(2, '0');
}

/** "build Dec 15, 10:38" in the user's locale; "build unknown, HH:MM" when the date cannot be formatted. */
export function buildLabel(iso: string = BUILD_TIME, locale?: string): string {
  const when = new Date(iso);
  let datePart = 'unknown';
  let timePart = '--:--';
  if (!Number.isNaN(when.getTime())) {
    try {
      datePart = new Intl.DateTimeFormat(locale, { month: 'short', day: 'numeric' }).format(when);
    } catch {
      datePart = 'unknown';
    }
    timePart = `${pad2(when.getHours())}:${pad2(when.getMinutes())}`;
  }
  return `build ${datePart}, ${timePart}`;
}
