// A "write us a mail" link. In the app the shell hands it to the mail program; in a browser the
// link works by itself.
import type { ReactNode } from 'react';
import { copyText } from '../bridge/clipboard';
import { IN_SHELL, invoke } from '../bridge/shell';
import { showLinkNotice } from '../bridge/openLink';

export function MailLink({ href, className, children }: { href: string; className?: string; children: ReactNode }) {
  return (
    <a
      className={className}
      href={href}
      onClick={(event) => {
        if (!IN_SHELL) return;
        event.preventDefault();
        invoke('open_external', { url: href }).catch(async () => {
          showLinkNotice((await copyText(href)) ? { kind: 'copied' } : { kind: 'manual', url: href });
        });
      }}
    >
      {children}
    </a>
  );
}
