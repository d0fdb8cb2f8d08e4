// After an export, the face just written is measured by the page's own text layout: how many of the
// pairs the studio kerned came through. Shown beside the export bar, with progress and a stop.
import { useEffect, useRef, useState } from 'react';
import { canvasMeasure, checkKerning, KerningCheckStopped, verdictText } from './kerningCheck';
import type { FontWork } from './studioWork';

let faces = 0;

type State = { phase: 'measuring'; percent: number } | { phase: 'done'; text: string; title?: string } | { phase: 'stopped' } | { phase: 'failed'; message: string };

export function KerningVerdictLine({ font }: { font: FontWork }) {
  const [state, setState] = useState<State>({ phase: 'measuring', percent: 0 });
  const running = useRef<{ controller: AbortController; stopped: boolean } | null>(null);
  useEffect(() => {
    const controller = new AbortController();
    const run = { controller, stopped: false };
    running.current = run;
    const name = `TypesteadStudioCheck${++faces}`;
    const face = new FontFace(name, font.bytes.slice().buffer as ArrayBuffer);
    setState({ phase: 'measuring', percent: 0 });
    (async () => {
      await face.load();
      document.fonts.add(face);
      const verdict = await checkKerning(canvasMeasure(name), font.kerning, font.unitsPerEm, {
        signal: controller.signal,
        onProgress: (done, total) => setState({ phase: 'measuring', percent: Math.floor((100 * done) / Math.max(1, total)) }),
      });
      setState({ phase: 'done', text: verdictText(verdict), title: verdict.missing.length ? `Not kerned as written: ${verdict.missing.join(' ')}` : undefined });
    })()
      .catch((error: unknown) => {
        if (run.stopped) setState({ phase: 'stopped' });
        else if (!controller.signal.aborted && !(error instanceof KerningCheckStopped)) setState({ phase: 'failed', message: error instanceof Error ? error.message : String(error) });
      })
      .finally(() => document.fonts.delete(face));
    return () => controller.abort();
  }, [font]);

  return (
    <p className="glyph-note glyph-kerning-verdict" role="status" data-phase={state.phase} title={state.phase === 'done' ? state.title : state.phase === 'failed' ? state.message : undefined}>
      {state.phase === 'measuring' && (
        <>
          {`checking the kerning… ${state.percent}%`}{' '}
          <button type="button" className="btn-quiet" onClick={() => {
              if (!running.current) return;
              running.current.stopped = true;
              running.current.controller.abort();
            }}>
            stop
          </button>
        </>
      )}
      {state.phase === 'done' && state.text}
      {state.phase === 'stopped' && 'kerning check stopped'}
      {state.phase === 'failed' && 'kerning could not be checked'}
    </p>
  );
}
