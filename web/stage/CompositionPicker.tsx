// The compositions under the tuning panel: live thumbnails, a headline of the user's own, and a
// full-size viewer with its own download.
import { useEffect, useState } from 'react';
import type { UiFont } from '../library/uiFont';
import type { Recipe } from '../recipes/recipe';
import { recordAction } from '../telemetry/actions';
import type { CompositionKind } from './imageExports';
import { useThumbnails, type Render, type Thumb } from './useThumbnails';

export interface Composition {
  kind: CompositionKind;
  label: string;
  scaleNote: string;
  tests: string;
}

export const COMPOSITIONS: Composition[] = [
  {
    kind: 'poster',
    label: 'editorial poster',
    scaleNote: 'display scale · the recipe at its loudest',
    tests:
      'A poster is read from across the room. This is where weight, contrast, and the shape of the counters either carry or collapse. If the headline holds here, the typeface has stopping power.',
  },
  {
    kind: 'spread',
    label: 'magazine spread',
    scaleNote: 'body scale · the recipe in paragraphs',
    tests:
      'A spread is read for minutes at arm\'s length. Tracking and leading do the work here, and the recipe shows up as the colour of the paragraph. If the text block reads evenly, the typeface has stamina.',
  },
  {
    kind: 'screen',
    label: 'app screen',
    scaleNote: 'ui scale · the recipe as chrome',
    tests:
      'A screen is read at a glance, at small sizes, with the type doing the job of chrome. Apertures, x-height, and stroke clarity decide whether labels stay legible. If the buttons read, the typeface works.',
  },
];

export const HEADLINE_MAX = 64;

type DownloadState = 'idle' | 'rendering' | 'saved' | 'failed';

const DOWNLOAD_LABELS: Record<DownloadState, string> = {
  idle: '↗ download this png',
  rendering: 'rendering…',
  saved: '✓ saved',
  failed: 'export failed · try again',
};

function tileTitle(c: Composition, thumb: Thumb | undefined, selected: boolean): string {
  if (thumb?.status === 'failed') return `${c.label} · preview unavailable: ${thumb.reason}`;
  return selected ? `${c.label} · click to view full size` : `${c.label} · ${c.scaleNote}`;
}

export function CompositionPicker(p: {
  font: UiFont;
  recipe: Recipe;
  wordmark: string;
  render: Render;
  selected: CompositionKind;
  onSelect(kind: CompositionKind): void;
  headline: string;
  onHeadline(text: string): void;
  onDownload(kind: string): Promise<void>;
}) {
  const { selected, onSelect: setSelected, headline, onHeadline: setHeadline } = p;
  const [viewing, setViewing] = useState<number | null>(null);
  const thumbs = useThumbnails(
    COMPOSITIONS.map((c) => c.kind),
    p.font,
    p.recipe,
    headline || p.wordmark,
    p.render,
  );
  const open = (kind: CompositionKind) => {
    recordAction('composition-view', kind);
    setViewing(COMPOSITIONS.findIndex((c) => c.kind === kind));
  };
  return (
    <div className="compositions">
      <div className="composition-tiles">
        {COMPOSITIONS.map((c) => {
          const thumb = thumbs[c.kind];
          const isSelected = selected === c.kind;
          return (
            <button
              key={c.kind}
              type="button"
              className={`tile${isSelected ? ' is-selected' : ''}${thumb?.status === 'rendering' ? ' is-shimmering' : ''}`}
              title={tileTitle(c, thumb, isSelected)}
              aria-label={c.label}
              onClick={() => (isSelected ? open(c.kind) : setSelected(c.kind))}
            >
              {thumb?.status === 'ready' ? <img src={thumb.url} alt="" /> : thumb?.status === 'failed' ? <span>preview unavailable</span> : null}
            </button>
          );
        })}
        <button type="button" className="link-button" onClick={() => open(selected)}>
          ⤢ view full size
        </button>
      </div>
      <div className="headline-field">
        <input
          type="text"
          value={headline}
          maxLength={HEADLINE_MAX}
          placeholder={p.wordmark || (selected === 'screen' ? 'today' : 'The shape of language.')}
          title="Custom headline for the rendered PNG. Empty uses your hero wordmark text. Use | for a line break."
          aria-label="custom headline"
          onChange={(e) => setHeadline(e.target.value)}
        />
        {headline && (
          <button type="button" className="chip-x" aria-label="clear headline" onClick={() => setHeadline('')}>
            ✕
          </button>
        )}
      </div>
      {viewing !== null && (
        <Viewer index={viewing} thumbs={thumbs} onIndex={setViewing} onClose={() => setViewing(null)} onDownload={p.onDownload} />
      )}
    </div>
  );
}

function Viewer(p: {
  index: number;
  thumbs: Record<string, Thumb>;
  onIndex(i: number): void;
  onClose(): void;
  onDownload(kind: string): Promise<void>;
}) {
  const c = COMPOSITIONS[p.index];
  const thumb = p.thumbs[c.kind];
  const [download, setDownload] = useState<DownloadState>('idle');
  const { onClose, onIndex, index } = p;
  useEffect(() => {
    const n = COMPOSITIONS.length;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
      else if (e.key === 'ArrowRight') onIndex((index + 1) % n);
      else if (e.key === 'ArrowLeft') onIndex((index - 1 + n) % n);
      else return;
      e.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose, onIndex, index]);
  useEffect(() => setDownload('idle'), [index]);
  const save = async () => {
    setDownload('rendering');
    try {
      await p.onDownload(c.kind);
      setDownload('saved');
    } catch {
      setDownload('failed');
    }
  };
  return (
    <div className="viewer-backdrop" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div className="viewer" role="dialog" aria-modal="true" aria-label={`${c.label} · full size`}>
        <p className="label">composition · {c.label}</p>
        <div className="viewer-image">
          {thumb?.status === 'ready' ? (
            <img src={thumb.url} alt={c.label} />
          ) : thumb?.status === 'failed' ? (
            <p>preview unavailable</p>
          ) : (
            <p>rendering this composition…</p>
          )}
        </div>
        <aside>
          <h3 className="display-italic">what this one tests</h3>
          <p>{c.tests}</p>
          <p className="label">← → to compare the three scales of one recipe · click the dark to close</p>
          <button type="button" className="btn" onClick={save} disabled={download === 'rendering'}>
            {DOWNLOAD_LABELS[download]}
          </button>
          <button type="button" className="btn-quiet" onClick={onClose}>
            back to the playground · esc
          </button>
          <button type="button" className="btn-quiet" onClick={onClose}>
            close · esc
          </button>
        </aside>
      </div>
    </div>
  );
}
