// The frame's header: library and search on the left, the wordmark, the surfaces on the right.
import type { UiFont } from '../library/uiFont';

export interface HeaderProps {
  picked: UiFont | null;
  hasFavorites: boolean;
  onLibrary(): void;
  onGlyphs(): void;
  onLearn(): void;
  onColor(): void;
  onEditorial(): void;
  onMentor(): void;
  onGallery(): void;
  onVision(): void;
  onAccess(): void;
}

export function Header(p: HeaderProps) {
  return (
    <header className="frame-header">
      <div className="header-left">
        <span className="mark coral">+1</span>
        <button type="button" className="nav-button" data-coach="library" onClick={p.onLibrary}>
          <span className="mono coral">001</span> library
        </button>
        <button type="button" className="nav-button" aria-label="search library" title="Search library  /" onClick={p.onLibrary}>
          search <kbd>/</kbd>
        </button>
      </div>
      <div className="header-centre">
        <span className="wordmark display-italic">
          typestead<span className="coral">.</span>
        </span>
      </div>
      <nav className="header-right">
        <button
          type="button"
          className="nav-button"
          title={p.picked ? `Make a typeface, starting from ${p.picked.family}` : 'Make a typeface from scratch'}
          onClick={p.onGlyphs}
        >
          glyphs
        </button>
        <button type="button" className="nav-button" title="Read the primers" onClick={p.onLearn}>
          learn
        </button>
        <button type="button" className="nav-button" title="Color for type: see a color on your typeface, at your sizes, on paper" onClick={p.onColor}>
          color
        </button>
        <button type="button" className="nav-button" title="The weekly column" onClick={p.onEditorial}>
          editorial
        </button>
        <button type="button" className="nav-button" title="Your assignment, step by step, with a guide and a mentor" onClick={p.onMentor}>
          mentor
        </button>
        {p.hasFavorites && (
          <button type="button" className="nav-button" title="Open the Art Gallery" onClick={p.onGallery}>
            ★ gallery
          </button>
        )}
        <button type="button" className="nav-button" data-coach="vision" onClick={p.onVision}>
          <span className="mono coral">002</span> vision
        </button>
        <button type="button" className="nav-button" onClick={p.onAccess}>
          access
        </button>
      </nav>
    </header>
  );
}
