// "read this typeface": reads the bound library font's letters off the page's thread, shows what
// was measured, offers its measured dials, and says whether a changed copy may be exported under
// the name in the name field.
import { useEffect, useMemo, useRef, useState } from 'react';
import type { UiFont } from '../../library/uiFont';
import { supportedLetters } from '../letters';
import { licenceForDisplay, licenceGate } from '../reading/licence';
import { measurementSummary } from '../reading/measure';
import { ReadingWork, type ReadingResponse } from '../reading/readingWork';
import type { GlyphParams } from '../types';
import { joinNames } from '../assistant/filterMoves';

export interface TypefacePanelProps {
  font: UiFont | null;
  /** The name the student typed for the changed typeface. */
  newName: string;
  onSeed(params: GlyphParams, message: string): void;
  /** Tells the conversation how the reading went. */
  onSay?(text: string): void;
}

type Reading = { state: 'none' } | { state: 'reading' } | { state: 'failed'; reason: string } | { state: 'ready'; answer: Extract<ReadingResponse, { ok: true }> };

export function TypefacePanel({ font, newName, onSeed, onSay }: TypefacePanelProps) {
  const [reading, setReading] = useState<Reading>({ state: 'none' });
  const work = useRef<ReadingWork | null>(null);
  useEffect(() => {
    setReading({ state: 'none' });
    return () => work.current?.stop();
  }, [font?.id]);

  const family = font?.family ?? '';
  const read = async () => {
    if (!font?.loadBlob) return;
    setReading({ state: 'reading' });
    work.current ??= new ReadingWork();
    let bytes: ArrayBuffer;
    try {
      bytes = await (await font.loadBlob()).arrayBuffer();
    } catch (error) {
      setReading({ state: 'failed', reason: error instanceof Error ? error.message : String(error) });
      return;
    }
    const answer = await work.current.read({ bytes, family, classification: null, letters: supportedLetters() });
    if (!answer) return;
    if (answer.ok) {
      setReading({ state: 'ready', answer });
      onSay?.(`Read ${family}.${measurementSummary(answer.source.reading, answer.seed.weight, family, answer.source.missing)}`);
    } else {
      setReading({ state: 'failed', reason: answer.reason });
      onSay?.(`${family}'s letters could not be read from its file, so the engine draws its own letters from the dials instead. They are a sketch of the style, not ${family}.`);
    }
  };

  const gate = useMemo(
    () => (reading.state === 'ready' ? licenceGate(reading.answer.source, newName.trim() || `${family} Changed`) : null),
    [reading, newName, family],
  );

  if (!font) return null;
  return (
    <section className="glyph-typeface" aria-label="typeface reading" data-reading={reading.state}>
      <p className="label">typeface · {family}</p>
      {reading.state === 'reading' ? (
        <p role="status">
          reading {family}…{' '}
          <button
            type="button"
            className="btn-quiet"
            onClick={() => {
              work.current?.stop();
              setReading({ state: 'none' });
            }}
          >
            stop
          </button>
        </p>
      ) : (
        <button type="button" className="btn-quiet" disabled={!font.loadBlob} title={font.loadBlob ? undefined : `${family}'s file cannot be read here.`} onClick={read}>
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
          <button
            type="button"
            className="btn-quiet"
            onClick={() => {
              const { measured, guessed } = reading.answer;
              const message = measured.length
                ? `Back to ${family}. I read the ${joinNames(measured)} from ${family}'s own outlines.${guessed.length ? ` The ${joinNames(guessed)} are a starting guess.` : ''}`
                : `Back to ${family}. ${family} did not give up its outlines, so these dials are a starting guess.`;
              onSeed(reading.answer.seed, message);
            }}
          >
            set the dials to {family}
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
