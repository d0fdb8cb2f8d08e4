// The editable wordmark: one line, at most 60 characters, set in the picked face with the live
// tuning; nudged pairs carry their own spacing. The text is rebuilt outside React (React and an
// editable box fight over the same nodes), and the caret is put back where it was.
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { caretOffset, placeCaret } from './caret';
import { capText, nudgedRuns, nudgedSpacing, WORDMARK_MAX } from './wordmarkText';

export const TRIM_NOTE = `trimmed to ${WORDMARK_MAX} characters · the wordmark caps there`;
export const TRIM_NOTE_MS = 2400;

export interface WordmarkProps {
  text: string;
  onText(text: string): void;
  nudges: Record<string, number>;
  fontFamily: string;
  tracking?: number;
  leading?: number;
  variationSettings?: string;
  color?: string | null;
  loading: boolean;
}

function rebuild(root: HTMLElement, text: string, nudges: Record<string, number>, tracking: number) {
  const doc = root.ownerDocument;
  root.replaceChildren(
    ...nudgedRuns(text, nudges).map((run) => {
      if (run.nudge === null) return doc.createTextNode(run.text);
      const span = doc.createElement('span');
      span.className = 'wordmark-pair';
      span.style.letterSpacing = nudgedSpacing(tracking, run.nudge);
      span.textContent = run.text;
      return span;
    }),
  );
}

export function Wordmark(p: WordmarkProps) {
  const box = useRef<HTMLDivElement>(null);
  const composing = useRef(false);
  const pendingCaret = useRef<number | null>(null);
  const [focusedOnce, setFocusedOnce] = useState(false);
  const [trimmed, setTrimmed] = useState(false);
  const base = p.tracking ?? 0;
  const nudgeKey = JSON.stringify(p.nudges);

  useLayoutEffect(() => {
    const root = box.current;
    if (!root || composing.current) return;
    const focused = root.ownerDocument.activeElement === root;
    const caret = pendingCaret.current ?? (focused ? caretOffset(root) : null);
    pendingCaret.current = null;
    rebuild(root, p.text, JSON.parse(nudgeKey), base);
    if (focused && caret !== null) placeCaret(root, caret);
  }, [p.text, nudgeKey, base]);

  useEffect(() => {
    if (!trimmed) return;
    const timer = setTimeout(() => setTrimmed(false), TRIM_NOTE_MS);
    return () => clearTimeout(timer);
  }, [trimmed]);

  const read = () => {
    const root = box.current;
    if (!root) return;
    const raw = (root.textContent ?? '').replace(/[\r\n]+/g, ' ');
    const caret = caretOffset(root);
    const capped = capText(raw);
    if (capped.trimmed) setTrimmed(true);
    pendingCaret.current = caret === null ? null : Math.min(caret, Array.from(capped.text).length);
    if (capped.text === p.text) {
      // Same text: rebuild anyway so the DOM matches (the browser may have merged the spans).
      rebuild(root, p.text, p.nudges, base);
      if (pendingCaret.current !== null) placeCaret(root, pendingCaret.current);
      pendingCaret.current = null;
      return;
    }
    p.onText(capped.text);
  };

  const style: CSSProperties = {
    fontFamily: p.fontFamily,
    opacity: p.loading ? 0.85 : 1,
  };
  if (p.tracking !== undefined) style.letterSpacing = `${p.tracking}em`;
  if (p.leading !== undefined) style.lineHeight = p.leading;
  if (p.variationSettings) style.fontVariationSettings = p.variationSettings;
  if (p.color) style.color = p.color;

  return (
    <div className="wordmark-wrap">
      <div
        ref={box}
        className="wordmark"
        role="textbox"
        aria-label="hero wordmark text · click to edit"
        contentEditable
        suppressContentEditableWarning
        spellCheck={false}
        style={style}
        onFocus={() => setFocusedOnce(true)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') e.preventDefault();
        }}
        onCompositionStart={() => {
          composing.current = true;
        }}
        onCompositionEnd={() => {
          composing.current = false;
          read();
        }}
        onInput={(e) => {
          if (composing.current || (e.nativeEvent as InputEvent).isComposing) return;
          read();
        }}
      />
      {trimmed ? (
        <p className="wordmark-note">{TRIM_NOTE}</p>
      ) : (
        !focusedOnce && <p className="wordmark-note">click to edit · type your wordmark</p>
      )}
    </div>
  );
}
