// The row of kerning markers under the wordmark: a verdict per pair worth a look, explained on
// hover or focus, pinned by a click. The note offers the pair's suggested nudge in one click (and
// takes it back in one more), with the kerning measured as the wordmark draws it after the nudge.
import { useEffect, useMemo, useState, type FocusEvent } from 'react';
import { formatTracking } from '../formats';
import { drawnNudges, measureNudgedPairs, measurePairs } from './measure';
import { analyseText, suggestedNudge, VERDICT_LABELS, type Finding, type Verdict } from './rules';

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
  /** Sets a pair's nudge in em, or removes it (null). Without it the markers only explain. */
  onNudge?(pairKey: string, nudge: number | null): void;
}

interface Offer {
  /** The nudge in effect (applied) or the one a click would apply. */
  nudge: number;
  applied: boolean;
  /** Kerning in em measured with that nudge, as the wordmark draws it. */
  after: number;
}

/** What each marker offers: its pair's nudge and the kerning measured with it. */
function offersFor(findings: readonly Finding[], nudges: Record<string, number>, family: string): Map<number, Offer> {
  const wanted: { index: number; left: string; right: string; nudge: number; applied: boolean }[] = [];
  for (const f of findings) {
    const current = nudges[f.pairKey];
    const nudge = current ?? suggestedNudge(f);
    if (nudge !== null) wanted.push({ index: f.index, left: f.left, right: f.right, nudge, applied: current !== undefined });
  }
  // Measured the way the wordmark draws it: with the spacing that keeps the pair's own kerning.
  const drawn = drawnNudges(family, Object.fromEntries(wanted.map((w) => [w.left + w.right, w.nudge])));
  const after = measureNudgedPairs(family, wanted.map((w) => ({ ...w, nudge: drawn[w.left + w.right] })));
  return new Map(wanted.map((w, i) => [w.index, { nudge: w.nudge, applied: w.applied, after: after[i] }]));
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

  const nudgeKey = JSON.stringify(p.nudges);
  const offers = useMemo(
    () => (p.onNudge && findings.length > 0 ? offersFor(findings, JSON.parse(nudgeKey), p.family) : new Map<number, Offer>()),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [findings, nudgeKey, p.family, !!p.onNudge],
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
        const offer = offers.get(f.index);
        // Focus moving between the marker and its note's button keeps the note open.
        const leaving = (e: FocusEvent<HTMLElement>) => {
          if (!e.currentTarget.contains(e.relatedTarget as Node | null)) setHover((h) => (h === f.index ? null : h));
        };
        return (
          <span
            key={f.index}
            className="marker-slot"
            onMouseEnter={() => setHover(f.index)}
            onMouseLeave={() => setHover((h) => (h === f.index ? null : h))}
            onFocus={() => setHover(f.index)}
            onBlur={leaving}
          >
            <button
              type="button"
              className={`marker marker-${verdict}${isPinned ? ' is-pinned' : ''}`}
              style={{ height: active ? MARKER_ACTIVE_HEIGHT : MARKER_HEIGHT[verdict] }}
              aria-label={`${f.pairKey} ${VERDICT_LABELS[verdict]}. ${note}`}
              data-pair={f.pairKey}
              data-verdict={verdict}
              data-measured={f.measuredKernEm.toFixed(4)}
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
                {offer && p.onNudge && (
                  <span className="marker-nudge">
                    <span className="mono" data-after={offer.after.toFixed(4)}>
                      {offer.applied ? 'nudged' : 'suggested'} {formatTracking(offer.nudge)} · measured after it {formatTracking(offer.after)}
                    </span>
                    <button
                      type="button"
                      className="chip"
                      onClick={() => p.onNudge!(f.pairKey, offer.applied ? null : offer.nudge)}
                      onKeyDown={(e) => {
                        if (e.key === 'Escape') {
                          setPinned(null);
                          setHover(null);
                        }
                      }}
                    >
                      {offer.applied ? '↺ undo nudge' : `nudge ${formatTracking(offer.nudge)}`}
                    </button>
                  </span>
                )}
              </span>
            )}
          </span>
        );
      })}
    </div>
  );
}
