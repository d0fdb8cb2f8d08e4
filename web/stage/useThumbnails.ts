// Live thumbnails of the compositions: drawn 600 ms after the last change, in order, into object
// URLs that are revoked when replaced, when the face changes and on unmount. A late result never
// replaces newer ones, and a set that takes longer than nine seconds is given up.
import { useEffect, useRef, useState } from 'react';
import type { UiFont } from '../library/uiFont';
import type { Recipe } from '../recipes/recipe';

export const THUMBNAIL_DELAY_MS = 600;
export const THUMBNAIL_LIMIT_MS = 9000;
export const THUMBNAIL_TIMEOUT = 'Rendering took longer than nine seconds. Try again.';

export type Thumb = { status: 'rendering' } | { status: 'ready'; url: string } | { status: 'failed'; reason: string };

export type Render = (kind: string, request: { font: UiFont; recipe: Recipe; headline?: string }, signal?: AbortSignal) => Promise<Blob>;

export function useThumbnails(
  kinds: readonly string[],
  font: UiFont,
  recipe: Recipe,
  headline: string,
  render: Render,
): Record<string, Thumb> {
  const [thumbs, setThumbs] = useState<Record<string, Thumb>>({});
  const urls = useRef<string[]>([]);
  const revokeAll = () => {
    urls.current.forEach((u) => URL.revokeObjectURL(u));
    urls.current = [];
  };
  const key = JSON.stringify({ t: recipe.tracking, l: recipe.leading, a: recipe.axis, headline, kinds });

  // A new face drops the old face's images at once.
  useEffect(() => () => revokeAll(), [font]);

  useEffect(() => {
    let current = true;
    const made: string[] = [];
    // Stops work still queued for inputs that are no longer current.
    const stop = new AbortController();
    setThumbs((prev) => Object.fromEntries(kinds.map((k) => [k, prev[k]?.status === 'ready' ? prev[k] : { status: 'rendering' as const }])));
    const timer = setTimeout(async () => {
      const limit = setTimeout(() => {
        if (!current) return;
        current = false;
        stop.abort();
        made.forEach((u) => URL.revokeObjectURL(u));
        setThumbs(Object.fromEntries(kinds.map((k) => [k, { status: 'failed' as const, reason: THUMBNAIL_TIMEOUT }])));
      }, THUMBNAIL_LIMIT_MS);
      const next: Record<string, Thumb> = {};
      for (const kind of kinds) {
        try {
          const blob = await render(kind, { font, recipe, headline: headline || undefined }, stop.signal);
          if (!current) break;
          const url = URL.createObjectURL(blob);
          made.push(url);
          next[kind] = { status: 'ready', url };
        } catch (error) {
          next[kind] = { status: 'failed', reason: error instanceof Error ? error.message : String(error) };
        }
      }
      clearTimeout(limit);
      if (!current) {
        made.forEach((u) => URL.revokeObjectURL(u));
        return;
      }
      revokeAll();
      urls.current = made;
      setThumbs(next);
    }, THUMBNAIL_DELAY_MS);
    return () => {
      current = false;
      stop.abort();
      clearTimeout(timer);
    };
    // key holds every input that changes the images
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [font, key]);

  useEffect(() => () => revokeAll(), []);
  return thumbs;
}
