// The left drawer: the fonts list with search and favourites, or the recipes panel.
import { useDeferredValue, useEffect, useMemo, useRef } from 'react';
import { favoriteKey, useFavoriteSet } from '../library/favorites';
import { searchFonts } from '../library/search';
import { library, useLibrary } from '../library/store';
import type { TuningHints, UiFont } from '../library/uiFont';
import { Slot } from './surfaces';

export type LibraryTab = 'fonts' | 'recipes';

export interface LibraryDrawerProps {
  open: boolean;
  tab: LibraryTab;
  onTab(tab: LibraryTab): void;
  favoritesOnly: boolean;
  onFavoritesOnly(on: boolean): void;
  picked: UiFont | null;
  onPick(font: UiFont, hints?: TuningHints): void;
  onClose(): void;
}

export function LibraryDrawer(props: LibraryDrawerProps) {
  const { open, tab, favoritesOnly, picked, onPick } = props;
  const { fonts, query } = useLibrary();
  const favoriteSet = useFavoriteSet();
  const search = useRef<HTMLInputElement>(null);
  // Typing stays responsive: the list narrows a moment behind the field on huge libraries.
  const deferredQuery = useDeferredValue(query);

  const favoriteFonts = useMemo(
    () => (favoritesOnly ? fonts.filter((f) => favoriteSet.has(favoriteKey(f))) : fonts),
    [fonts, favoritesOnly, favoriteSet],
  );
  const shown = useMemo(() => searchFonts(favoriteFonts, deferredQuery), [favoriteFonts, deferredQuery]);

  useEffect(() => {
    if (!open) return;
    const timer = setTimeout(() => search.current?.focus(), 240);
    return () => clearTimeout(timer);
  }, [open]);

  const n = fonts.length;
  const placeholder = n === 0 ? 'search' : `search ${n.toLocaleString()} ${n === 1 ? 'typeface' : 'typefaces'}`;

  return (
    <aside className={`drawer drawer-left${open ? ' is-open' : ''}`} aria-label="Library" aria-hidden={!open} inert={!open}>
      <header className="drawer-head">
        <span className="mono coral">001</span>
        <div className="tabs" role="tablist">
          {(['fonts', 'recipes'] as const).map((t) => (
            <button key={t} type="button" role="tab" aria-selected={tab === t} className={tab === t ? 'is-on' : ''} onClick={() => props.onTab(t)}>
              {t}
            </button>
          ))}
        </div>
        {tab === 'fonts' && (favoriteSet.size > 0 || favoritesOnly) && (
          <button
            type="button"
            className={`fav-toggle${favoritesOnly ? ' is-on' : ''}`}
            aria-pressed={favoritesOnly}
            title={favoritesOnly ? 'show all typefaces' : 'show favorites only'}
            onClick={() => props.onFavoritesOnly(!favoritesOnly)}
          >
            {favoritesOnly ? '★' : '☆'} {favoriteSet.size}
          </button>
        )}
        <button type="button" className="btn-quiet" onClick={props.onClose}>
          close
        </button>
      </header>
      {tab === 'fonts' ? (
        <>
          <div className="search-row">
            <input
              ref={search}
              type="search"
              value={query}
              placeholder={placeholder}
              aria-label="search typefaces"
              onChange={(e) => library.setQuery(e.target.value)}
            />
            {query && (
              <button type="button" aria-label="clear search" onClick={() => library.setQuery('')}>
                clear
              </button>
            )}
          </div>
          <div className="drawer-body">
            <Slot name="fontsList" fonts={shown} favoritesOnly={favoritesOnly} picked={picked} onPick={(f) => onPick(f)} />
          </div>
        </>
      ) : (
        <div className="drawer-body">
          <Slot name="recipesPanel" onApply={(font, hints) => onPick(font, hints)} />
        </div>
      )}
    </aside>
  );
}
