// The stage before a typeface is picked.
import { useState } from 'react';
import { useFrame } from '../app/frameContext';

export const STAGE_LINES = [
  'hierarchy is for understanding. not for power.',
  'white space is structure. not absence.',
  'friction reveals misalignment.',
  'small adjustments prevent systemic collisions.',
  'true strength adapts to its environment.',
];

export function StageEmpty() {
  const { requestTypeface } = useFrame();
  const [line] = useState(() => STAGE_LINES[Math.floor(Math.random() * STAGE_LINES.length)]);
  return (
    <section className="stage stage-empty" aria-label="stage">
      <p className="stage-hero display-italic">
        typestead<span className="coral">.</span>
      </p>
      <p className="stage-tagline">
        Your tuning never dies<span className="coral">.</span>
      </p>
      <button type="button" className="btn btn-ink" onClick={requestTypeface}>
        begin →
      </button>
      <p className="stage-line-quote mono">{line}</p>
    </section>
  );
}
