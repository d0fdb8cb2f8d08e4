// The small readouts of the stage: metrics with guides, the x-height chip, the contrast chip.
import { useEffect, useState } from 'react';
import { contrastRatio, displayRatio } from '../color/wcag';
import { DEFAULT_LEADING, formatLeading, formatTracking } from './formats';

const PAGE_PAPER = '#f8f4ec';
const PAGE_INK = '#111111';

export function MetricsReadout(p: { fontFamily: string; tracking: number; leading?: number; xRatio?: number; capRatio?: number }) {
  const x = p.xRatio ?? 0.5;
  const cap = p.capRatio ?? 0.7;
  const pct = (v: number) => `${Math.round(v * 100)}%`;
  const guide = (name: string, top: number, className = '') => (
    <div className={`guide ${className}`} style={{ top: `${top * 100}%` }}>
      <span>{name}</span>
    </div>
  );
  return (
    <div className="metrics" aria-label="metrics">
      <p className="label">metrics</p>
      <dl className="metrics-values">
        <div>
          <dt>tracking</dt>
          <dd className="mono">{formatTracking(p.tracking)}</dd>
        </div>
        <div>
          <dt>leading</dt>
          <dd className="mono">{formatLeading(p.leading ?? DEFAULT_LEADING)}</dd>
        </div>
        <div title="lowercase reach">
          <dt>x-height</dt>
          <dd className="mono">{pct(x)}</dd>
        </div>
        <div title="uppercase reach">
          <dt>cap-height</dt>
          <dd className="mono">{pct(cap)}</dd>
        </div>
      </dl>
      <div className="metrics-band">
        <span className="metrics-sample" style={{ fontFamily: p.fontFamily }}>
          Hxg
        </span>
        {guide('baseline', 0.78, 'is-solid')}
        {guide('cap-line', 0.78 - 0.7 * cap)}
        {guide('x-height', 0.78 - 0.7 * x, 'is-coral')}
      </div>
    </div>
  );
}

export function XHeightChip({ xRatio, capRatio }: { xRatio?: number; capRatio?: number }) {
  if (xRatio === undefined || capRatio === undefined || !(capRatio > 0)) return null;
  const r = xRatio / capRatio;
  const percent = Math.round(r * 100);
  return (
    <span className="chip" title={`x-height is ${percent}% of cap-height. Higher = more legible at small sizes.`}>
      x-height
      <span className="bar">
        <span style={{ width: `${Math.min(1, Math.max(0, r)) * 100}%` }} />
      </span>
      <span className="mono">{percent}%</span>
    </span>
  );
}

export function contrastVerdict(ratio: number): string {
  if (ratio >= 7) return 'WCAG AAA';
  if (ratio >= 4.5) return 'WCAG AA';
  if (ratio >= 3) return 'AA large only';
  return 'fails WCAG';
}

export function ContrastChip({ heroInk }: { heroInk: string | null }) {
  const [dismissedFor, setDismissedFor] = useState<string | null | undefined>(undefined);
  useEffect(() => {
    // A new ink brings the chip back.
    setDismissedFor((d) => (d === heroInk ? d : undefined));
  }, [heroInk]);
  if (dismissedFor === heroInk) return null;
  const ratio = contrastRatio(heroInk ?? PAGE_INK, PAGE_PAPER) ?? 1;
  const what = heroInk ? `color ${heroInk.toUpperCase()}` : 'ink';
  return (
    <span
      className="chip"
      title={`WCAG 2 contrast between the hero's ${what} and the page. The hero is display size, where 3:1 is enough; text needs 4.5:1, and AAA asks 7:1.`}
    >
      <span className="mono">{displayRatio(ratio)}:1</span> · {contrastVerdict(ratio)}
      <button type="button" className="chip-x" aria-label="dismiss contrast chip" onClick={() => setDismissedFor(heroInk)}>
        ✕
      </button>
    </span>
  );
}
