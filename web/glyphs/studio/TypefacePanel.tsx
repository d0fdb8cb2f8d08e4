// The bound typeface: how its reading went (with a way to stop it), what was measured, what the
// dials changed from it, a way back to it as drawn, and whether a changed copy may be exported
// under the name in the name field.
import { useMemo } from 'react';
import type { UiFont } from '../../library/uiFont';
import { changedFrom, type SourceBinding } from '../reading/binding';
import { licenceForDisplay, licenceGate } from '../reading/licence';
import { measurementSummary } from '../reading/measure';
import type { GlyphParams } from '../types';
import type { SourceReading } from './useSourceBinding';

export interface TypefacePanelProps {
  font: UiFont | null;
  reading: SourceReading;
  binding: SourceBinding | null;
  readingWeights: boolean;
  dials: GlyphParams;
  /** The name the student typed for the changed typeface. */
  newName: string;
  onRead(): void;
  onStop(): void;
  /** Back to the typeface as drawn: every dial at the measured seed. */
  onReseed(): void;
}

/** The name a changed copy is exported under when the student typed none. */
export const exportName = (newName: string, family: string) => newName.trim() || family;

export function TypefacePanel({ font, reading, binding, readingWeights, dials, newName, onRead, onStop, onReseed }: TypefacePanelProps) {
  const family = font?.family ?? '';
  const gate = useMemo(() => (reading.state === 'ready' ? licenceGate(reading.answer.source, exportName(newName, family)) : null), [reading, newName, family]);
  if (!font) return null;
  const changed = binding ? changedFrom(binding, dials, readingWeights) : null;
  return (
    <section className="glyph-typeface" aria-label="typeface reading" data-reading={reading.state}>
      <p className="label">typeface · {family}</p>
      {reading.state === 'reading' ? (
        <p role="status">
          reading {family}…{' '}
          <button type="button" className="btn-quiet" onClick={onStop}>
            stop
          </button>
        </p>
      ) : (
        <button
          type="button"
          className="btn-quiet"
          disabled={!font.loadBlob && !font.loadBytes}
          title={font.loadBlob || font.loadBytes ? undefined : `${family}'s file cannot be read here.`}
          onClick={onRead}
        >
          {reading.state === 'ready' ? 'read it again' : 'read this typeface'}
        </button>
      )}
      {reading.state === 'failed' && (
        <p role="alert">
          {family}'s letters could not be read from its file ({reading.reason}), so the engine draws its own letters from the dials instead. They are a sketch of the
          style, not {family}.
        </p>
      )}
      {reading.state === 'ready' && (
        <>
          <p className="glyph-typeface-summary">
            {measurementSummary(reading.answer.source.reading, reading.answer.seed.weight, family, reading.answer.source.missing).trim() ||
              `${family} gave up its letters, but not enough of them to measure.`}
          </p>
          {changed && (
            <div className="glyph-changed-from" aria-label="changed from">
              <p className="label">{changed.title}</p>
              {changed.nothing ? (
                <p>{changed.nothing}</p>
              ) : (
                <p>
                  {changed.chips.map((chip) => (
                    <span key={chip} className="glyph-chip">
                      {chip}
                    </span>
                  ))}
                </p>
              )}
              {changed.weight && <p className="glyph-changed-weight">{changed.weight}</p>}
            </div>
          )}
          <button type="button" className="btn-quiet" disabled={!!changed?.nothing} onClick={onReseed}>
            back to {family} as drawn
          </button>
          <details className="glyph-licence">
            <summary>
              licence · {reading.answer.source.license.kind === 'unknown' ? 'not stated' : reading.answer.source.license.kind}
              {gate && !gate.ok ? ' · a changed copy cannot be exported' : ' · a changed copy may be exported'}
            </summary>
            {reading.answer.source.license.text && <p className="glyph-licence-text">{licenceForDisplay(reading.answer.source.license.text)}</p>}
            {gate && !gate.ok && (
              <p role="note" className="glyph-licence-gate">
                {gate.why} {gate.fix}
              </p>
            )}
          </details>
        </>
      )}
    </section>
  );
}
