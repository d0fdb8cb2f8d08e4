// "↗ share these picks": copies a link that opens Typestead with the same questionnaire answers.
import { useEffect, useRef, useState } from 'react';
import { copyText } from '../bridge/clipboard';

export function ShareLink({ link }: { link: string }) {
  const [state, setState] = useState<'idle' | 'copied' | 'blocked'>('idle');
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (state !== 'copied') return;
    const timer = window.setTimeout(() => setState('idle'), 1400);
    return () => window.clearTimeout(timer);
  }, [state]);
  useEffect(() => {
    if (state === 'blocked') field.current?.select();
  }, [state]);
  return (
    <div className="share-link">
      <button
        type="button"
        className="btn-quiet"
        title="copy typestead:// link with these answers. recipient lands on Typestead with the questionnaire pre-filled"
        onClick={async () => setState((await copyText(link)) ? 'copied' : 'blocked')}
      >
        {state === 'copied' ? '✓ link copied' : '↗ share these picks'}
      </button>
      {state === 'blocked' && (
        <>
          <span className="label">copy blocked · select the link below</span>
          <input ref={field} readOnly value={link} aria-label="share link" />
        </>
      )}
    </div>
  );
}
