// The row of kerning markers under the wordmark: a verdict per pair worth a look, explained on
// hover or focus, pinned by a click.
import { useEffect, useMemo, useState } from 'react';
import { measurePairs } from './measure';
import { analyseText, VERDICT_LABELS, type Finding, type Verdict } from './rules';

export const MARKER_HEIGHT: Record<Verdict, number> = { kiss: 12, good: 10, ok: 8, off: 12, bad: 14 };
export const MARKER_ACTIVE_HEIGHT = 16;

export interface KerningMarkersProps {
  shown: boolean;
  text: string;
  /** CSS family value to measure in. */
  family: string;
  /** Changes whenever the face behind the family may have changed (readiness, instance). */
  faceKey: string;
  /** Whether the face can be measured yet; before it loads, verdicts would describe the fallback. */
  ready: boolean;
  nudges: Record<string, number>;
}

export function KerningMarkers(p: KerningMarkersProps) {
  const [pinned, setPinned] = useState<number | null>(null);
  const [hover, setHover] = useState<number | null>(null);
  const findings = useMemo<Finding[]>(
    () => (p.shown && p.ready ? analyseText(p.text, (pairs) => measurePairs(p.family, pairs)) : []),
    // faceKey re-measures once the face behind the same family name has loaded or changed.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [p.shown, p.ready, p.text, p.family, p.faceKey],
  );

  useEffect(() => {
    setPinned(null);
    setHover(null);
  }, [p.text, p.family, p.shown]);

  useEffect(() => {
    if (pinned === null) return;
    const unpin = () => setPinned(null);
    window.addEventListener('scroll', unpin, true);
    return () => window.removeEventListener('scroll', unpin, true);
  }, [pinned]);

  if (!p.shown) return <p className="kerning-hidden">·</p>;
  if (findings.length === 0) return <p className="kerning-empty">type a few letters. the helper listens.</p>;

  return (
    <div className="kerning-row" role="group" aria-label="kerning analysis">
      {findings.map((f) => {
        const applied = p.nudges[f.pairKey] !== undefined;
        const verdict: Verdict = applied ? 'kiss' : f.verdict;
        const isPinned = pinned === f.index;
        const active = isPinned || hover === f.index;
        const note =
          (applied ? 'a saved recipe moved this pair · your eye decides if it looks even' : 'look at this gap next to its neighbors · your eye decides how much') +
          ' · ' +
          (isPinned ? 'pinned · click again or press Esc to close' : 'click to keep this note open');
        return (
          <span key={f.index} className="marker-slot">
            <button
              type="button"
              className={`marker marker-${verdict}${isPinned ? ' is-pinned' : ''}`}
              style={{ height: active ? MARKER_ACTIVE_HEIGHT : MARKER_HEIGHT[verdict] }}
              aria-label={`${f.pairKey} ${VERDICT_LABELS[verdict]}. ${note}`}
              data-pair={f.pairKey}
              data-verdict={verdict}
              data-measured={f.measuredKernEm.toFixed(4)}
              onMouseEnter={() => setHover(f.index)}
              onMouseLeave={() => setHover((h) => (h === f.index ? null : h))}
              onFocus={() => setHover(f.index)}
              onBlur={() => setHover((h) => (h === f.index ? null : h))}
              onClick={() => setPinned(isPinned ? null : f.index)}
              onKeyDown={(e) => {
                if (e.key === 'Escape') {
                  setPinned(null);
                  setHover(null);
                }
              }}
            />
            {applied && <span className="marker-dot" aria-hidden="true" />}
            {active && (
              <span className="marker-tip" role="tooltip">
                <span className="coral">{f.pairKey.toUpperCase()}</span> · {VERDICT_LABELS[verdict]}
                {applied ? ' · applied' : ''}
                <span className="marker-reason">{f.reason}</span>
                <span className="mono marker-note">{note}</span>
              </span>
            )}
          </span>
        );
      })}
    </div>
  );
}
