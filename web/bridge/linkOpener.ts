// Opens outside links: https only, normalised, through the shell or a new window, with a
// copy-to-clipboard fallback the user can always act on.
import { copyText } from './clipboard';

/** Only https addresses with a host and without credentials ever leave the app. */
export function isOpenableUrl(raw: string): boolean {
  let url: URL;
  try {
    url = new URL(raw);
  } catch {
    return false;
  }
  return url.protocol === 'https:' && url.hostname !== '' && url.username === '' && url.password === '';
}

const KEPT = /[A-Za-z0-9\-._~:/?#[\]@$&+,;=]/;

function hexEscape(char: string): string {
  return Array.from(new TextEncoder().encode(char), (b) => `%${b.toString(16).toUpperCase().padStart(2, '0')}`).join('');
}

/** Percent-encodes everything outside the URL character set (and !'()*), keeping existing escapes. */
export function normaliseUrl(raw: string): string {
  let out = '';
  const chars = Array.from(raw);
  for (let i = 0; i < chars.length; i++) {
    const c = chars[i];
    if (c === '%' && /^[0-9A-Fa-f]{2}$/.test((chars[i + 1] ?? '') + (chars[i + 2] ?? ''))) {
      out += c;
    } else if (KEPT.test(c)) {
      out += c;
    } else {
      out += hexEscape(c);
    }
  }
  return out;
}

export type Notice = { kind: 'copied' } | { kind: 'manual'; url: string };

export interface LinkOpenerDeps {
  inShell: boolean;
  invoke?: (command: string, args?: object) => Promise<unknown>;
  openWindow?: (url: string) => Window | null;
  copy?: (text: string) => Promise<boolean>;
  notify?: (notice: Notice) => void;
}

/** Returns true when the link was handed to the system or a new window. */
export async function openExternal(raw: string, deps: LinkOpenerDeps): Promise<boolean> {
  const url = normaliseUrl(raw);
  let opened = false;
  if (isOpenableUrl(raw)) {
    try {
      if (deps.inShell && deps.invoke) {
        await deps.invoke('open_external', { url });
        opened = true;
      } else if (deps.openWindow) {
        // noopener makes window.open answer null even when it worked, so only a throw counts as failure.
        deps.openWindow(url);
        opened = true;
      }
    } catch {
      opened = false;
    }
  }
  if (opened) return true;
  const copied = await (deps.copy ?? copyText)(url);
  deps.notify?.(copied ? { kind: 'copied' } : { kind: 'manual', url });
  return false;
}
