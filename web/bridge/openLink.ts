// The page's one way to open an outside link, wired to the shell or the browser.
import { IN_SHELL, invoke } from './shell';
import { openExternal, type Notice } from './linkOpener';

type NoticeListener = (notice: Notice | null) => void;
const listeners = new Set<NoticeListener>();

export function onLinkNotice(listener: NoticeListener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function showLinkNotice(notice: Notice): void {
  listeners.forEach((l) => l(notice));
}

export function openLink(url: string): Promise<boolean> {
  return openExternal(url, {
    inShell: IN_SHELL,
    invoke,
    openWindow: (u) => window.open(u, '_blank', 'noopener,noreferrer'),
    notify: showLinkNotice,
  });
}
