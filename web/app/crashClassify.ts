// Which captured errors are crashes, and how a crash is named in the action log.

const NETWORK_MESSAGE =
  /Load failed|Failed to fetch|NetworkError|network connection was lost|Internet connection appears to be offline|cancelled/i;

/** A rejected fetch the user can do nothing about is logged as a network hiccup, not a crash. */
export function isNetworkRejection(reason: unknown): boolean {
  return reason instanceof TypeError && NETWORK_MESSAGE.test(reason.message);
}

export function isIgnoredWindowError(message: string | undefined): boolean {
  return /ResizeObserver loop/i.test(message ?? '');
}

export function first80(text: string): string {
  return text.slice(0, 80);
}

/** The detail of the "crash" action: the error's name, else the start of its message. */
export function crashDetail(error: unknown): string {
  if (error instanceof Error) return error.name || first80(error.message);
  return first80(String(error));
}

export function asError(value: unknown): Error {
  if (value instanceof Error) return value;
  if (typeof value === 'object' && value !== null && 'message' in value) {
    const e = new Error(String((value as { message: unknown }).message));
    if ('name' in value && typeof (value as { name: unknown }).name === 'string') e.name = (value as { name: string }).name;
    return e;
  }
  return new Error(String(value));
}
