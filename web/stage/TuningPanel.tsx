// The tuning panel: one row per control (tracking, leading, each axis), one open at a time, the
// trio preview, the status line and the stage's buttons.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import type { FontAxis } from '../library/uiFont';
import {
  axisStep,
  formatAxisValue,
  formatLeading,
  formatTracking,
  LEADING_RANGE,
  ticksFor,
  TRACKING_RANGE,
  voiceLine,
  DEFAULT_LEADING,
  type Control,
} from './formats';
import type { Effective } from './tuning';

export interface TuningPanelProps {
  fontFamily: string;
  axes: readonly FontAxis[];
  effective: Effective;
  onTracking(v: number): void;
  onLeading(v: number): void;
  onAxis(tag: string, v: number): void;
  status: string | null;
  compositions?: ReactNode;
  buttons: ReactNode;
  children?: ReactNode;
}

interface Row {
  key: string;
  label: string;
  control: Control;
  min: number;
  max: number;
  step: number;
  value: number;
  format(v: number): string;
  set(v: number): void;
}

function rowsFor(p: TuningPanelProps): Row[] {
  const rows: Row[] = [
    { key: 'tracking', label: 'tracking', control: 'tracking', ...TRACKING_RANGE, value: p.effective.tracking ?? 0, format: formatTracking, set: p.onTracking },
    { key: 'leading', label: 'leading', control: 'leading', ...LEADING_RANGE, value: p.effective.leading ?? DEFAULT_LEADING, format: formatLeading, set: p.onLeading },
  ];
  for (const axis of p.axes) {
    rows.push({
      key: `axis:${axis.tag}`,
      label: axis.tag,
      control: { axis },
      min: axis.min,
      max: axis.max,
      step: axisStep(axis),
      value: p.effective.axes[axis.tag] ?? axis.default,
      format: (v) => formatAxisValue(axis.tag, v),
      set: (v) => p.onAxis(axis.tag, v),
    });
  }
  return rows;
}

const TRIO_BODY =
  'Body copy is where typography earns its keep. The lower the x-height, the broader the band, the more comfortable it is to read at length. The same recipe rendered three ways tells you in seconds whether the recipe is a headline recipe pretending to be a body recipe.';

export function TuningPanel(p: TuningPanelProps) {
  const [open, setOpen] = useState<string | null>(null);
  const [trio, setTrio] = useState(false);
  const panel = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (open === null) return;
    const onDown = (e: MouseEvent) => {
      if (panel.current && !panel.current.contains(e.target as Node)) setOpen(null);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setOpen(null);
    };
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [open]);

  const rows = rowsFor(p);
  const tracking = (p.effective.tracking ?? 0).toFixed(3);
  const leading = p.effective.leading ?? DEFAULT_LEADING;
  const settings = Object.entries(p.effective.axes)
    .map(([tag, v]) => `'${tag}' ${v}`)
    .join(', ');
  const sample = { fontFamily: p.fontFamily, letterSpacing: `${tracking}em`, fontVariationSettings: settings || undefined };

  return (
    <div className="tuning-panel" ref={panel} aria-label="tuning">
      <div className="tuning-rows">
        {rows.map((row) =>
          open === row.key ? (
            <div key={row.key} className="tuning-row is-open">
              <p className="voice">{voiceLine(row.control, row.value)}</p>
              <div className="tuning-slider">
                <span className="label">{row.label}</span>
                <input
                  type="range"
                  aria-label={row.label}
                  min={row.min}
                  max={row.max}
                  step={row.step}
                  value={row.value}
                  autoFocus
                  onChange={(e) => row.set(Number(e.target.value))}
                />
                <span className="mono tuning-value">{row.format(row.value)}</span>
              </div>
              <div className="ticks">
                {ticksFor(row.control).map((t) => (
                  <button key={t.label} type="button" className="tick" title={`snap ${row.label} to ${t.label}`} onClick={() => row.set(t.value)}>
                    {t.label}
                  </button>
                ))}
              </div>
            </div>
          ) : (
            <button key={row.key} type="button" className="tuning-row" onClick={() => setOpen(row.key)}>
              <span className="label">{row.label}</span>
              <span className="mono tuning-value">{row.format(row.value)}</span>
            </button>
          ),
        )}
      </div>
      <button type="button" className="link-button" onClick={() => setTrio((t) => !t)}>
        {trio ? '↓ trio · heading · sub · body' : '→ try the trio · heading · sub · body'}
      </button>
      {trio && (
        <div className="trio">
          <p style={{ ...sample, fontSize: 'min(64px, 8vw)', lineHeight: 1.04 }}>The shape of the headline.</p>
          <p style={{ ...sample, fontSize: 'min(24px, 3vw)', lineHeight: leading }}>A subhead carries the hook into the body.</p>
          <p style={{ ...sample, fontSize: 14, lineHeight: Math.max(leading, 1.45) }}>{TRIO_BODY}</p>
        </div>
      )}
      {p.compositions}
      {p.children}
      <p className="tuning-status mono" role="status">
        {p.status ?? ''}
      </p>
      <div className="tuning-buttons">{p.buttons}</div>
    </div>
  );
}
