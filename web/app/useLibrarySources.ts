// Fills the library: the native scan at start (in the app), the catalogue after any local faces,
// and a fresh scan whenever the font folders change.
import { useCallback, useEffect, useRef, useState } from 'react';
import { loadGoogleCatalog } from '../library/googleCatalog';
import { afterFirstPaint } from './firstPaint';
import { library, type StagedFonts } from '../library/store';
import type { UiFont } from '../library/uiFont';

const RESCAN_DEBOUNCE_MS = 400;

export interface LibrarySources {
  scanning: boolean;
  scanError: string | undefined;
  fromNative: boolean;
  catalogueFailed: boolean;
  retryCatalogue(): void;
  /** Replaces the scanned faces; uploads and catalogue faces stay. */
  replaceLocal(fonts: readonly UiFont[], fromNative: boolean): void;
  /** Adds uploaded faces beside the scanned ones. */
  addUploads(fonts: readonly UiFont[]): void;
  /** Settles once the start-up scan has finished (at once outside the app). */
  initialScan: Promise<void>;
}

export function useLibrarySources(inShell: boolean): LibrarySources {
  // In the app the start-up scan is on its way from the first frame.
  const [scanning, setScanning] = useState(inShell);
  const [scanError, setScanError] = useState<string | undefined>(undefined);
  const [fromNative, setFromNative] = useState(false);
  const [catalogueFailed, setCatalogueFailed] = useState(false);
  const [retry, setRetry] = useState(0);
  const [hasFonts, setHasFonts] = useState(library.getState().fonts.length > 0);
  const catalogue = useRef<'idle' | 'loading' | 'loaded'>('idle');
  const started = useRef(false);
  const initial = useRef<{ promise: Promise<void>; resolve(): void } | null>(null);
  if (!initial.current) {
    let resolve = () => {};
    const promise = new Promise<void>((r) => (resolve = r));
    initial.current = { promise, resolve };
    if (!inShell) resolve();
  }

  const replaceLocal = useCallback((fonts: readonly UiFont[], native: boolean) => {
    library.setFonts(fonts, 'scan');
    setFromNative(native);
    setScanError(undefined);
  }, []);

  const addUploads = useCallback((fonts: readonly UiFont[]) => library.addFonts(fonts, 'upload'), []);

  // The scan fills a staged replacement as its records are read, and is shown in one commit.
  const scanNative = useCallback(async (): Promise<StagedFonts> => {
    const { scanNativeFontsInto } = await import('../bridge/nativeFonts');
    const staged = library.stage('scan');
    await scanNativeFontsInto(staged.add);
    return staged;
  }, []);

  const showScan = useCallback((staged: StagedFonts) => {
    staged.commit();
    setFromNative(true);
    setScanError(undefined);
  }, []);

  useEffect(() => library.subscribe(() => setHasFonts(library.getState().fonts.length > 0)), []);

  // Start-up scan, once per page even under strict mode's double mount. It reads the font folders
  // on the shell's worker: it waits for the frame's first paint so as not to compete with it.
  useEffect(() => {
    if (!inShell || started.current) return;
    setScanning(true);
    return afterFirstPaint(() => {
      if (started.current) return;
      started.current = true;
      scanNative()
        .then(showScan)
        .catch((error: unknown) => {
          console.error('native scan failed', error);
          setScanError(error instanceof Error ? error.message : String(error));
        })
        .finally(() => {
          setScanning(false);
          initial.current?.resolve();
        });
    });
  }, [inShell, showScan, scanNative]);

  // Installs and removals show up without a restart: the watcher's event triggers a quiet rescan.
  useEffect(() => {
    if (!inShell) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let stop: (() => void) | undefined;
    let cancelled = false;
    const rescan = () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        scanNative()
          .then(showScan)
          .catch((error: unknown) => console.error('native rescan failed', error));
      }, RESCAN_DEBOUNCE_MS);
    };
    // Watching starts after the first paint too: setting up the watches walks the font folders.
    const cancelStart = afterFirstPaint(() => {
      import('../bridge/nativeFonts')
        .then(({ startNativeWatching }) => startNativeWatching(rescan))
        .then((unsubscribe) => {
          if (cancelled) unsubscribe();
          else stop = unsubscribe;
        })
        .catch((error: unknown) => console.error('font folder watching unavailable', error));
    });
    return () => {
      cancelled = true;
      cancelStart();
      clearTimeout(timer);
      stop?.();
    };
  }, [inShell, showScan, scanNative]);

  // The catalogue follows as soon as there is a local library to follow.
  useEffect(() => {
    if (!hasFonts || catalogue.current !== 'idle') return;
    catalogue.current = 'loading';
    setCatalogueFailed(false);
    loadGoogleCatalog()
      .then((faces) => {
        catalogue.current = 'loaded';
        library.setFonts(faces, 'catalogue');
      })
      .catch((error: unknown) => {
        console.warn('google fonts load skipped', error);
        catalogue.current = 'idle';
        setCatalogueFailed(true);
      });
  }, [hasFonts, retry]);

  return {
    scanning,
    scanError,
    fromNative,
    catalogueFailed,
    retryCatalogue: () => setRetry((r) => r + 1),
    replaceLocal,
    addUploads,
    initialScan: initial.current.promise,
  };
}
