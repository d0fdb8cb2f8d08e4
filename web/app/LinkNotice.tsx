// The notice shown when an outside link could not be opened.
import { useEffect, useRef, useState } from 'react';
import type { Notice } from '../bridge/linkOpener';
import { onLinkNotice } from '../bridge/openLink';

export function LinkNotice() {
  const [notice, setNotice] = useState<Notice | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => {
    const off = onLinkNotice((next) => {
      clearTimeout(timer.current);
      setNotice(next);
      timer.current = setTimeout(() => setNotice(null), 9000);
    });
    return () => {
      off();
      clearTimeout(timer.current);
    };
  }, []);
  if (!notice) return null;
  return (
    <div className="link-notice" role="status">
      {notice.kind === 'copied' ? (
        'Link copied. Paste it in your browser.'
      ) : (
        <>
          The link did not open. Copy this address into your browser:
          <code className="link-notice-url">{notice.url}</code>
        </>
      )}
    </div>
  );
}
