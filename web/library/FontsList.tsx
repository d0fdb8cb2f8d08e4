// The library's fonts list: virtualised, so tens of thousands of faces scroll like a dozen. Each
// row is set in its own face once it has been in view for a moment.
import { memo, useEffect, useReducer, useRef } from 'react';
import { flushSync } from 'react-dom';
import { Virtuoso } from 'react-virtuoso';
import type { FontsListProps } from '../app/surfaces';
import { cssFamily, quoteFamily } from './cssFamily';
import { favoriteKey, favorites, useFavoriteSet } from './favorites';
import { registerRowFace, ROW_FACE_DELAY_MS, rowFaceState } from './rowFaces';
import { useLibrary } from './store';
import type { UiFont } from './uiFont';

/** Every row has the same height, so the list never measures rows while scrolling. */
const ROW_HEIGHT = 64;

/** The face a row shows until its own has settled: the last family of every row's CSS family. */
const STAND_IN = 'serif';

/**
 * The family a row's name is set in. A face loaded from its file is named by its id alone, the
 * stand-in drawing what it lacks: naming its family too would only make the browser ask the
 * system's font service for that name, synchronously, whenever the face lacks a character of it
 * (a script face without Latin letters), and the system's face of that name lacks the same ones.
 */
function rowFamily(font: UiFont, state: 'loaded' | 'failed' | 'pending'): string {
  if (state === 'pending') return STAND_IN;
  if (state === 'loaded' && font.source !== 'google') return `${quoteFamily(font.id)}, ${STAND_IN}`;
  return cssFamily(font);
}

/**
 * Calls `onSeen` once the element has been in view for `delayMs`; leaving first cancels it.
 * `onSeen` gets a question it may ask later: whether the element is still in view.
 */
function useSeenAfter(ref: React.RefObject<HTMLElement | null>, delayMs: number, onSeen: (inView: () => boolean) => void) {
  const seen = useRef(onSeen);
  seen.current = onSeen;
  useEffect(() => {
    const el = ref.current;
    if (!el) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let visible = false;
    const inView = () => visible;
    const start = () => {
      visible = true;
      if (timer === undefined) timer = setTimeout(() => seen.current(inView), delayMs);
    };
    const cancel = () => {
      visible = false;
      clearTimeout(timer);
      timer = undefined;
    };
    if (typeof IntersectionObserver === 'undefined') {
      // Rows exist only near the viewport, so mounting is the nearest sign of being seen.
      start();
      return cancel;
    }
    const observer = new IntersectionObserver((entries) => {
      for (const e of entries) (e.isIntersecting ? start : cancel)();
    });
    observer.observe(el);
    return () => {
      observer.disconnect();
      cancel();
    };
  }, [ref, delayMs]);
}

export const FontRow = memo(function FontRow({
  font,
  position,
  favorite,
  picked,
  onPick,
}: {
  font: UiFont;
  position: number;
  favorite: boolean;
  picked: boolean;
  onPick(font: UiFont): void;
}) {
  const row = useRef<HTMLDivElement>(null);
  const [, faceSettled] = useReducer((n: number) => n + 1, 0);
  useSeenAfter(row, ROW_FACE_DELAY_MS, (inView) => {
    // Committed at once, in the same task as the font set change, so the rows that come due
    // together and the faces they name reach the next frame together.
    registerRowFace(font, inView).then((settled) => settled !== null && flushSync(faceSettled));
  });
  const family = rowFamily(font, rowFaceState(font.id));
  return (
    // Strict containment: a row's new face re-lays out that row alone, not the list around it.
    <div ref={row} className={`font-row${picked ? ' is-picked' : ''}`} style={{ height: ROW_HEIGHT, contain: 'strict' }} data-font-id={font.id}>
      <button type="button" className="font-row-pick" onClick={() => onPick(font)}>
        <span className="font-row-number mono">{String(position).padStart(3, '0')}</span>
        <span className="font-row-family" style={{ fontFamily: family, fontSize: 26 }}>
          {font.family}
        </span>
        <span className="font-row-style">
          {font.style}
          {font.source === 'google' && <span className="coral"> · google</span>}
        </span>
      </button>
      <button
        type="button"
        className={`star${favorite ? ' is-on' : ''}`}
        aria-label={favorite ? `unfavorite ${font.family}` : `favorite ${font.family}`}
        title={favorite ? 'unfavorite' : 'favorite'}
        aria-pressed={favorite}
        onClick={(e) => {
          e.stopPropagation();
          favorites.toggle(favoriteKey(font));
        }}
      >
        {favorite ? '★' : '☆'}
      </button>
    </div>
  );
});

function EmptyCard({ title, text }: { title: string; text: string }) {
  return (
    <div className="fonts-empty">
      <p className="display-italic">{title}</p>
      <p>{text}</p>
    </div>
  );
}

export function FontsList({ fonts, favoritesOnly, picked, onPick }: FontsListProps) {
  const favoriteSet = useFavoriteSet();
  const { fonts: all } = useLibrary();
  if (all.length === 0) {
    return (
      <EmptyCard
        title="library is empty"
        text="Allow font access from the top bar, or drop a few .ttf / .otf files in. The list will fill with everything on your machine."
      />
    );
  }
  if (fonts.length === 0) {
    return favoritesOnly ? (
      <EmptyCard
        title="no favorites yet"
        text="Tap the ☆ next to any typeface to pin it here. Favorites become your private gallery."
      />
    ) : (
      <EmptyCard title="no matches" text="Nothing in your library matches that search." />
    );
  }
  return (
    <Virtuoso
      className="fonts-list"
      data={fonts as UiFont[]}
      computeItemKey={(_, font) => font.id}
      fixedItemHeight={ROW_HEIGHT}
      increaseViewportBy={ROW_HEIGHT * 4}
      itemContent={(index, font) => (
        <FontRow
          font={font}
          position={index + 1}
          favorite={favoriteSet.has(favoriteKey(font))}
          picked={picked?.id === font.id}
          onPick={onPick}
        />
      )}
    />
  );
}
