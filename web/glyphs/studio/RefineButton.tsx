// "↺ refine": the letter's hand strokes go to the engine; the cleaned outline comes back drawn in
// coral over the sketch. A failure says so on the button for two seconds.
import { useEffect, useRef, useState } from 'react';

export const RETRY_SHOWN_MS = 2_000;

export function RefineButton({ disabled, refine }: { disabled: boolean; refine: () => Promise<void> }) {
  const [phase, setPhase] = useState<'idle' | 'refining' | 'failed'>('idle');
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);
  const run = async () => {
    setPhase('refining');
    try {
      await refine();
      setPhase('idle');
    } catch (error) {
      console.error('[sketch-refine] failed', error);
      setPhase('failed');
      timer.current = setTimeout(() => setPhase('idle'), RETRY_SHOWN_MS);
    }
  };
  return (
    <button
      type="button"
      className="btn-quiet"
      disabled={disabled || phase === 'refining'}
      title="send the sketch to Typestead · cleaned outlines come back drawn in coral over your sketch, and the wordmark uses them"
      onClick={run}
    >
      {phase === 'refining' ? '↺ refining…' : phase === 'failed' ? '↺ retry refine' : '↺ refine'}
    </button>
  );
}
