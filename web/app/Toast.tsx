// The one transient status line at the bottom of the page.
import { useCallback, useEffect, useRef, useState } from 'react';

export const DEFAULT_TOAST_MS = 4500;

export function useToast() {
  const [text, setText] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const show = useCallback((next: string, durationMs = DEFAULT_TOAST_MS) => {
    clearTimeout(timer.current);
    setText(next);
    timer.current = setTimeout(() => setText(null), durationMs);
  }, []);
  useEffect(() => () => clearTimeout(timer.current), []);
  return { text, show };
}

/** Texts that already close their sentence get no second stop. */
const CLOSING_PUNCTUATION = /[.!?…]$/;

export function Toast({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <div className="toast" role="status">
      {text}
      {!CLOSING_PUNCTUATION.test(text) && <span className="coral">.</span>}
    </div>
  );
}
