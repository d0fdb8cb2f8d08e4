// "hear it": reads a text sentence by sentence, with a ring that fills as the sentences go by.
import { useEffect, useMemo, useRef, useState } from 'react';
import { readingMinutes, splitSentences } from './readAloudRules';
import { speakSentences, speechEngine, type Speaking } from './speaker';

export const NO_VOICES = 'This browser has no voices to read with.';
export const VOICE_STOPPED = 'The voice stopped before it finished. Try again.';

export function ReadAloud({
  text,
  label = 'hear it',
  onSentence,
}: {
  text: string;
  label?: string;
  /** The sentence being spoken (its index among the text's sentences), or null when quiet. */
  onSentence?(index: number | null): void;
}) {
  const sentences = useMemo(() => splitSentences(text), [text]);
  const [at, setAt] = useState<number | null>(null);
  const [failed, setFailed] = useState(false);
  const speaking = useRef<Speaking | null>(null);
  const synth = speechEngine();
  const report = useRef(onSentence);
  report.current = onSentence;

  const stop = () => {
    speaking.current?.stop();
    speaking.current = null;
    setAt(null);
    report.current?.(null);
  };

  // A new text, or the control going away (closing, switching primers), stops the voice.
  useEffect(() => stop, [text]); // eslint-disable-line react-hooks/exhaustive-deps

  const start = () => {
    if (!synth) return;
    speaking.current?.stop();
    setFailed(false);
    speaking.current = speakSentences(synth, sentences, {
      onSentence: (i) => {
        setAt(i);
        report.current?.(i);
      },
      onDone: () => {
        speaking.current = null;
        setAt(null);
        report.current?.(null);
      },
      onError: () => {
        speaking.current = null;
        setAt(null);
        setFailed(true);
        report.current?.(null);
      },
    });
  };

  const progress = at === null || sentences.length === 0 ? 0 : (at + 1) / sentences.length;
  const circumference = 2 * Math.PI * 8;
  return (
    <span className="read-aloud">
      <button
        type="button"
        className="btn-quiet read-aloud-button"
        disabled={!synth}
        title={synth ? `read this out loud · about ${readingMinutes(text)} min` : NO_VOICES}
        aria-pressed={at !== null}
        onClick={() => (at === null ? start() : stop())}
      >
        <svg width="20" height="20" viewBox="0 0 20 20" aria-hidden="true">
          <circle cx="10" cy="10" r="8" fill="none" stroke="var(--rule)" strokeWidth="2" />
          <circle
            cx="10"
            cy="10"
            r="8"
            fill="none"
            stroke="var(--coral)"
            strokeWidth="2"
            strokeDasharray={circumference}
            strokeDashoffset={circumference * (1 - progress)}
            transform="rotate(-90 10 10)"
          />
        </svg>{' '}
        {at === null ? label : 'stop'}
      </button>
      {!synth && <span className="label">{NO_VOICES}</span>}
      {failed && <span className="label coral">{VOICE_STOPPED}</span>}
    </span>
  );
}
