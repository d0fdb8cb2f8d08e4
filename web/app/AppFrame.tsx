// The one root view: header, stage, footer, the two drawers and every overlay, wired to the hash
// routes, deep links, page-wide drops and keys.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { IN_SHELL, shellBridge } from '../bridge/shell';
import { accessKind, scanLibrary } from '../library/access';
import { AccessDialog } from '../library/AccessDialog';
import { useFavoriteSet } from '../library/favorites';
import { useLibrary } from '../library/store';
import type { TuningHints, UiFont } from '../library/uiFont';
import { recordAction } from '../telemetry/actions';
import { resolveDeepLink } from './deepLinkResolve';
import { deepLinkFromHash, parseDeepLink, type DeepLinkTarget } from './deepLinks';
import { COLOR_CONTEXT_EVENT, COMMIT_EVENT, emit, emitSurface, OPEN_QUESTIONNAIRE_EVENT, REVEAL_KERNING_EVENT } from './events';
import { Footer } from './Footer';
import { FrameContext, type FrameApi } from './frameContext';
import { resolveFont } from './fontResolution';
import { Header } from './Header';
import { LibraryDrawer, type LibraryTab } from './LibraryDrawer';
import { LinkNotice } from './LinkNotice';
import { RECIPES_MISSING_TOAST, recipeHooks } from './recipeHooks';
import { routeParam } from './routes';
import { statusLine } from './statusLine';
import { Slot, type Recommendation } from './surfaces';
import { Toast, useToast } from './Toast';
import { useLibrarySources } from './useLibrarySources';
import { useOverlayRoutes } from './useOverlayRoutes';
import { usePageDrop } from './usePageDrop';

/** Marks which overlay is open, whatever surface fills it; it adds no box of its own. */
function Overlay({ name, children }: { name: string; children: ReactNode }) {
  return (
    <div data-overlay={name} style={{ display: 'contents' }}>
      {children}
    </div>
  );
}

function isTextEntry(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT';
}

export function AppFrame({ inShell = IN_SHELL }: { inShell?: boolean }) {
  const { fonts } = useLibrary();
  const favoriteSet = useFavoriteSet();
  const sources = useLibrarySources(inShell);
  const routes = useOverlayRoutes();
  const toast = useToast();
  const access = useMemo(() => accessKind(inShell), [inShell]);

  const [picked, setPicked] = useState<UiFont | null>(null);
  const [hints, setHints] = useState<TuningHints | null>(null);
  const [recommendations, setRecommendations] = useState<readonly Recommendation[]>([]);
  const [accessOpen, setAccessOpen] = useState(!inShell);
  const [libraryOpen, setLibraryOpen] = useState(false);
  const [visionOpen, setVisionOpen] = useState(false);
  const [libraryTab, setLibraryTab] = useState<LibraryTab>('fonts');
  const [favoritesOnly, setFavoritesOnly] = useState(false);
  const [revealKerning, setRevealKerning] = useState(false);
  const [glyphOpen, setGlyphOpen] = useState(false);
  // A sketch kit dropped on the page: the glyph studio opens and takes it.
  const [sketchKit, setSketchKit] = useState<File | null>(null);
  const [galleryOpen, setGalleryOpen] = useState(false);

  const fontsRef = useRef(fonts);
  fontsRef.current = fonts;

  // Every open or close of a broadcast surface is announced on the window.
  const announced = useRef({ library: false, chat: false, glyph: false, gallery: false });
  useEffect(() => {
    const now = { library: libraryOpen, chat: visionOpen, glyph: glyphOpen, gallery: galleryOpen };
    for (const key of Object.keys(now) as Array<keyof typeof now>) {
      if (now[key] !== announced.current[key]) emitSurface(key, now[key]);
    }
    announced.current = now;
  }, [libraryOpen, visionOpen, glyphOpen, galleryOpen]);

  const drawersRef = useRef({ library: false, vision: false });
  drawersRef.current = { library: libraryOpen, vision: visionOpen };

  const openLibrary = useCallback(() => {
    if (!drawersRef.current.library) recordAction('library-open');
    setVisionOpen(false);
    setLibraryOpen(true);
  }, []);

  const openVision = useCallback(() => {
    if (!drawersRef.current.vision) recordAction('chat-open');
    setLibraryOpen(false);
    setVisionOpen(true);
  }, []);

  const closeDrawers = useCallback(() => {
    setLibraryOpen(false);
    setVisionOpen(false);
  }, []);

  const pickTypeface = useCallback(
    (font: UiFont, nextHints?: TuningHints | null, recs?: readonly Recommendation[]) => {
      const resolved = resolveFont(fontsRef.current, font);
      setPicked(resolved);
      setHints(nextHints ?? null);
      closeDrawers();
      setRecommendations(recs ? recs.map((r) => ({ ...r, font: resolveFont(fontsRef.current, r.font) })) : []);
      recordAction('font-pick', resolved.family);
    },
    [closeDrawers],
  );

  const requestTypeface = useCallback(() => {
    if (fontsRef.current.length === 0) setAccessOpen(true);
    else openLibrary();
  }, [openLibrary]);

  const showToast = toast.show;

  const importRecipe = useCallback(
    (file: File) => {
      const hooks = recipeHooks();
      if (!hooks) {
        showToast(RECIPES_MISSING_TOAST);
        return;
      }
      hooks.importFile(file, pickTypeface).then(({ text, durationMs }) => showToast(text, durationMs), (error: unknown) => {
        console.error('recipe import failed', error);
        showToast('could not read that recipe. try again.');
      });
    },
    [showToast, pickTypeface],
  );

  const openSketchKit = useCallback((file: File) => {
    setSketchKit(file);
    setGlyphOpen(true);
  }, []);
  usePageDrop(importRecipe, showToast, openSketchKit);

  // "/" opens the library from anywhere but a text field; Escape closes both drawers.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === '/' && !isTextEntry(event.target)) {
        event.preventDefault();
        openLibrary();
      } else if (event.key === 'Escape') {
        closeDrawers();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [openLibrary, closeDrawers]);

  // Learn primers can ask the stage to show its kerning markers.
  useEffect(() => {
    const onReveal = () => {
      setRevealKerning(true);
      routes.close('learn');
    };
    window.addEventListener(REVEAL_KERNING_EVENT, onReveal);
    return () => window.removeEventListener(REVEAL_KERNING_EVENT, onReveal);
  }, [routes.close]);

  const handleDeepLink = useCallback(
    (target: DeepLinkTarget) => {
      const effect = resolveDeepLink(target, fontsRef.current, recipeHooks()?.list() ?? []);
      switch (effect.kind) {
        case 'pick':
          pickTypeface(effect.font, effect.hints ?? null);
          break;
        case 'hash':
          location.hash = effect.hash;
          break;
        case 'gallery':
          setGalleryOpen(true);
          break;
        case 'questionnaire':
          openVision();
          setTimeout(() => emit(OPEN_QUESTIONNAIRE_EVENT, effect.answers), 80);
          break;
      }
    },
    [pickTypeface, openVision],
  );

  // Links that launched the app and links opened while it runs. Faces named by a link are looked
  // up after the start-up scan, so a launch link finds them.
  useEffect(() => {
    if (!inShell) {
      const target = deepLinkFromHash(location.hash);
      if (target.kind !== 'unknown') handleDeepLink(target);
      return;
    }
    let cancelled = false;
    const handleAll = (urls: readonly string[]) =>
      sources.initialScan.then(() => {
        if (!cancelled) urls.forEach((url) => handleDeepLink(parseDeepLink(url)));
      });
    const links = shellBridge().deepLinks;
    links.current().then(handleAll, (error: unknown) =>
      console.warn('[deep-link] getCurrent skipped (capability missing):', error),
    );
    const off = links.onOpen((urls) => void handleAll(urls));
    return () => {
      cancelled = true;
      off();
    };
    // The handler is stable and reads the library through a ref, so this subscribes once.
  }, [inShell, handleDeepLink, sources.initialScan]);

  const frameApi = useMemo<FrameApi>(
    () => ({ picked, pickTypeface, requestTypeface, showToast, openLibrary, openVision }),
    [picked, pickTypeface, requestTypeface, showToast, openLibrary, openVision],
  );

  const status = statusLine({
    scanning: sources.scanning,
    count: fonts.length,
    fromNative: sources.fromNative,
    pickedFamily: picked?.family,
    scanError: sources.scanError,
    access,
  });

  const reason = picked
    ? recommendations.find((r) => r.font.postscriptName === picked.postscriptName || r.font.family === picked.family)?.reason
    : undefined;

  const { flags } = routes;
  const hash = typeof location === 'undefined' ? '' : location.hash;

  return (
    <FrameContext.Provider value={frameApi}>
      <div className="frame">
        <Header
          picked={picked}
          hasFavorites={favoriteSet.size > 0}
          onLibrary={openLibrary}
          onGlyphs={() => {
            setGlyphOpen(true);
            recordAction('glyph-open', picked?.family ?? 'from scratch');
          }}
          onLearn={() => (location.hash = '#/learn/kerning')}
          onColor={() => (location.hash = '#/color')}
          onEditorial={() => (location.hash = '#/editorial/opening-essay')}
          onMentor={routes.openMentor}
          onGallery={() => {
            setGalleryOpen(true);
            recordAction('gallery-open');
          }}
          onVision={openVision}
          onAccess={() => setAccessOpen(true)}
        />
        <main className="frame-main">
          <Slot
            name="stage"
            font={picked}
            hints={hints}
            revealKerning={revealKerning}
            recommendations={recommendations}
            reason={reason}
          />
        </main>
        <Footer
          status={status}
          catalogueFailed={sources.catalogueFailed}
          onRetryCatalogue={sources.retryCatalogue}
          onRecipeFile={importRecipe}
          picked={picked}
          revealKerning={revealKerning}
          onToggleReveal={() => setRevealKerning((r) => !r)}
          onCommit={() => emit(COMMIT_EVENT)}
        />

        {(libraryOpen || visionOpen) && <div className="scrim" data-testid="scrim" onClick={closeDrawers} />}
        <LibraryDrawer
          open={libraryOpen}
          tab={libraryTab}
          onTab={setLibraryTab}
          favoritesOnly={favoritesOnly}
          onFavoritesOnly={setFavoritesOnly}
          picked={picked}
          onPick={(font, h) => pickTypeface(font, h ?? null)}
          onClose={() => setLibraryOpen(false)}
        />
        <aside
          className={`drawer drawer-right${visionOpen ? ' is-open' : ''}`}
          aria-label="Vision"
          aria-hidden={!visionOpen}
          inert={!visionOpen}
          data-drop-target=""
        >
          <header className="drawer-head">
            <span className="mono coral">002</span> <span>vision</span>
            <button type="button" className="btn-quiet" onClick={() => setVisionOpen(false)}>
              close
            </button>
          </header>
          <div className="drawer-body">
            <Slot name="visionChat" />
          </div>
        </aside>

        {accessOpen && (
          <AccessDialog
            access={access}
            scan={() => scanLibrary(inShell)}
            onScanned={sources.replaceLocal}
            onUploaded={sources.addUploads}
            onClose={() => setAccessOpen(false)}
          />
        )}
        {!accessOpen && fonts.length > 0 && (
          <Overlay name="coach-tour">
            <Slot name="coachTour" />
          </Overlay>
        )}
        {galleryOpen && (
          <Overlay name="gallery">
            <Slot name="gallery" onClose={() => setGalleryOpen(false)} />
          </Overlay>
        )}
        {glyphOpen && (
          <Overlay name="glyph-studio">
            <Slot name="glyphStudio" font={picked} onClose={() => setGlyphOpen(false)} kitFile={sketchKit} onKitTaken={() => setSketchKit(null)} />
          </Overlay>
        )}
        {flags.learn && (
          <Overlay name="learn">
            <Slot name="learn" primer={routeParam(hash, 'learn')} onClose={() => routes.close('learn')} />
          </Overlay>
        )}
        {flags.editorial && (
          <Overlay name="editorial">
            <Slot name="editorial" slug={routeParam(hash, 'editorial')} onClose={() => routes.close('editorial')} />
          </Overlay>
        )}
        {flags.mentor && (
          <Overlay name="mentor">
            <Slot name="mentor" onClose={() => routes.close('mentor')} />
          </Overlay>
        )}
        <Slot name="updateNotice" />
        {flags.color && (
          <Overlay name="color">
            <Slot
              name="colorLab"
              onClose={() => routes.close('color')}
              onPairType={(hex) => {
                routes.close('color');
                openVision();
                recordAction('color-pair-type');
                emit(COLOR_CONTEXT_EVENT, { hex });
              }}
            />
          </Overlay>
        )}
        <Toast text={toast.text} />
        <LinkNotice />
      </div>
    </FrameContext.Provider>
  );
}

