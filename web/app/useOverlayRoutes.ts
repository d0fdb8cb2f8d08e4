// Route-driven overlays: learn, editorial, color and mentor follow the location hash.
import { useCallback, useEffect, useRef, useState } from 'react';
import { recordAction } from '../telemetry/actions';
import { flagsAtStart, flagsForHash, routeMatches, type OverlayFlags, type OverlayRoute } from './routes';

/** Drops the hash without adding a history entry. */
export function clearHashRoute(): void {
  history.replaceState(history.state, '', `${location.pathname}${location.search}`);
}

export function useOverlayRoutes() {
  const [flags, setFlags] = useState<OverlayFlags>(() => flagsAtStart(location.hash));
  const previous = useRef<OverlayFlags | null>(null);

  useEffect(() => {
    const onHash = () => setFlags(flagsForHash(location.hash));
    window.addEventListener('hashchange', onHash);
    return () => window.removeEventListener('hashchange', onHash);
  }, []);

  // Each overlay a route opens is one step in the action log.
  useEffect(() => {
    const before = previous.current;
    previous.current = flags;
    if (flags.learn && !before?.learn) recordAction('learn-open', location.hash);
    if (flags.editorial && !before?.editorial) recordAction('editorial-open', location.hash);
    if (flags.color && !before?.color) recordAction('color-open');
  }, [flags]);

  const close = useCallback((route: OverlayRoute) => {
    if (routeMatches(location.hash, route)) clearHashRoute();
    setFlags((f) => ({ ...f, [route]: false }));
  }, []);

  const openMentor = useCallback(() => {
    if (routeMatches(location.hash, 'mentor')) setFlags((f) => ({ ...f, mentor: true }));
    else location.hash = '#/mentor';
  }, []);

  return { flags, close, openMentor };
}
