// The Font Art Gallery: the user's favourite typefaces one at a time, as a specimen, a poster or
// an anatomy plate.
import { useEffect, useMemo, useState } from 'react';
import type { OverlayProps } from '../app/surfaces';
import { useFavoriteSet } from '../library/favorites';
import { cssFamily } from '../library/cssFamily';
import { favoriteKey } from '../library/favorites';
import { faceReadiness } from '../library/readiness';
import { useLibrary } from '../library/store';
import type { UiFont } from '../library/uiFont';
import './gallery.css';

export type GalleryMode = 'specimen' | 'poster' | 'anatomy';
const MODES: GalleryMode[] = ['specimen', 'poster', 'anatomy'];

function useFaceFailed(font: UiFont | undefined): boolean {
  const [failed, setFailed] = useState<{ id: string; failed: boolean } | null>(null);
  useEffect(() => {
    if (!font) return;
    let current = true;
    faceReadiness(font)
      .then(() => current && setFailed({ id: font.id, failed: false }))
      .catch(() => current && setFailed({ id: font.id, failed: true }));
    return () => {
      current = false;
    };
  }, [font]);
  return !!font && failed?.id === font.id && failed.failed;
}

function Plate({ font, mode }: { font: UiFont; mode: GalleryMode }) {
  const family = cssFamily(font);
  if (mode === 'specimen') {
    return (
      <p className="gallery-aa" style={{ fontFamily: family }}>
        Aa<span className="coral">.</span>
      </p>
    );
  }
  if (mode === 'poster') {
    return (
      <div className="gallery-poster">
        <p className="label coral">issue · 12</p>
        <p className="gallery-poster-title" style={{ fontFamily: family }}>
          The shape
          <br />
          of language<span className="coral">.</span>
        </p>
        <p className="label">
          <span>{font.family.toLowerCase()}</span> <span>typestead · gallery</span>
        </p>
      </div>
    );
  }
  const x = font.xHeightRatio ?? 0.5;
  const cap = font.capHeightRatio ?? 0.7;
  const guides: [string, number][] = [
    ['cap line', 12],
    ['x-height', 12 + (1 - (cap > 0 ? x / cap : 0.7)) * 60],
    ['baseline', 72],
    ['descender', 84],
  ];
  return (
    <div className="gallery-anatomy">
      <p className="gallery-anatomy-text" style={{ fontFamily: family }}>
        Hxg
      </p>
      {guides.map(([name, top]) => (
        <div key={name} className="gallery-guide" style={{ top: `${top}%` }}>
          <span>{name}</span>
        </div>
      ))}
    </div>
  );
}

export function Gallery({ onClose }: OverlayProps) {
  const { fonts } = useLibrary();
  const favoriteSet = useFavoriteSet();
  const shown = useMemo(() => fonts.filter((f) => favoriteSet.has(favoriteKey(f))), [fonts, favoriteSet]);
  const [index, setIndex] = useState(0);
  const [mode, setMode] = useState<GalleryMode>('specimen');
  const count = shown.length;
  const font = count > 0 ? shown[((index % count) + count) % count] : undefined;
  const failed = useFaceFailed(font);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
      else if (e.key === 'ArrowRight' || e.key === 'ArrowDown') setIndex((i) => i + 1);
      else if (e.key === 'ArrowLeft' || e.key === 'ArrowUp') setIndex((i) => i - 1);
      else if (e.key === '1' || e.key === '2' || e.key === '3') setMode(MODES[Number(e.key) - 1]);
      else return;
      e.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);

  return (
    <div className="overlay gallery" role="dialog" aria-modal="true" aria-label="Font Art Gallery">
      <header className="gallery-head">
        <span className="label">★ gallery</span>
        <div role="radiogroup" aria-label="mode">
          {MODES.map((m, i) => (
            <button key={m} type="button" role="radio" aria-checked={mode === m} className={mode === m ? 'is-on' : ''} onClick={() => setMode(m)}>
              {i + 1} {m}
            </button>
          ))}
        </div>
        <button type="button" className="btn-quiet" onClick={onClose}>
          close · esc
        </button>
      </header>
      {!font ? (
        <div className="gallery-empty">
          <p className="display-italic">no favorites yet</p>
          <p>Star a typeface from the library and it lands here. The gallery is a quiet wall, one piece at a time.</p>
        </div>
      ) : (
        <div className="gallery-body">
          <div className="gallery-plate" data-mode={mode}>
            <Plate font={font} mode={mode} />
          </div>
          <aside className="gallery-side">
            <p className="label">typeface</p>
            <p className="gallery-family">{font.family}</p>
            {failed && (
              <p className="coral">
                this face could not be loaded for preview. what you see is a stand-in, not {font.family.toLowerCase()}.
              </p>
            )}
            <div className="row">
              <button type="button" className="btn" onClick={() => setIndex((i) => i - 1)}>
                ← prev
              </button>
              <button type="button" className="btn" onClick={() => setIndex((i) => i + 1)}>
                next →
              </button>
            </div>
          </aside>
        </div>
      )}
    </div>
  );
}

export default Gallery;
