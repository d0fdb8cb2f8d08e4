// The stage shown until live tuning ships: the picked face set large in its own design.
import { useEffect, useState } from 'react';
import { cssFamily } from '../library/cssFamily';
import { registerFace } from '../library/registerFace';
import type { StageProps } from './surfaces';
import { useFrame } from './frameContext';

export function DefaultStage({ font }: StageProps) {
  const { requestTypeface } = useFrame();
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    setFailed(false);
    if (font) registerFace(font).catch(() => setFailed(true));
  }, [font]);

  if (!font) {
    return (
      <section className="stage stage-empty">
        <p className="wordmark-large display-italic">
          typestead<span className="coral">.</span>
        </p>
        <button type="button" className="btn btn-ink" onClick={requestTypeface}>
          pick a typeface
        </button>
      </section>
    );
  }
  return (
    <section className="stage" aria-label="stage">
      <p className="stage-specimen" style={{ fontFamily: cssFamily(font) }}>
        {font.family}
      </p>
      <p className="label">
        {font.fullName || `${font.family} ${font.style}`}
        {failed ? ' · shown in a stand-in face: this font file did not load' : ''}
      </p>
      <p className="placeholder-inline">live tuning is not in this build.</p>
    </section>
  );
}
