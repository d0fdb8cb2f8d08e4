// The library's fonts list: virtualised, so tens of thousands of faces scroll like a dozen.
import { memo, useSyncExternalStore } from 'react';
import { Virtuoso } from 'react-virtuoso';
import type { FontsListProps } from '../app/surfaces';
import { classifyFont } from './classify';
import { favoriteKey, favorites } from './favorites';
import type { UiFont } from './uiFont';

/** Every row has the same height, so the list never measures rows while scrolling. */
const ROW_HEIGHT = 56;

const FontRow = memo(function FontRow({
  font,
  favorite,
  picked,
  onPick,
}: {
  font: UiFont;
  favorite: boolean;
  picked: boolean;
  onPick(font: UiFont): void;
}) {
  const kind = classifyFont(font);
  const key = favoriteKey(font);
  return (
    <div className={`font-row${picked ? ' is-picked' : ''}`} style={{ height: ROW_HEIGHT }}>
      <button type="button" className="font-row-pick" onClick={() => onPick(font)}>
        <span className="font-row-family">{font.family}</span>
        <span className="font-row-style">{font.style}</span>
        <span className="font-row-meta">
          {[kind, font.source].filter(Boolean).join(' · ')}
        </span>
      </button>
      <button
        type="button"
        className={`star${favorite ? ' is-on' : ''}`}
        aria-label={favorite ? `unmark ${font.fullName || font.family} as favourite` : `mark ${font.fullName || font.family} as favourite`}
        aria-pressed={favorite}
        onClick={() => favorites.toggle(key)}
      >
        {favorite ? '★' : '☆'}
      </button>
    </div>
  );
});

export function useFavoriteSet(): ReadonlySet<string> {
  return useSyncExternalStore(favorites.subscribe, favorites.snapshot, favorites.snapshot);
}

export function FontsList({ fonts, picked, onPick }: FontsListProps) {
  const favoriteSet = useFavoriteSet();
  if (fonts.length === 0) return <p className="fonts-empty">no typeface matches.</p>;
  return (
    <Virtuoso
      className="fonts-list"
      data={fonts as UiFont[]}
      computeItemKey={(_, font) => font.id}
      fixedItemHeight={ROW_HEIGHT}
      increaseViewportBy={ROW_HEIGHT * 4}
      itemContent={(_, font) => (
        <FontRow
          font={font}
          favorite={favoriteSet.has(favoriteKey(font))}
          picked={picked?.id === font.id}
          onPick={onPick}
        />
      )}
    />
  );
}
