// Hash routes that open the route-driven overlays.

export type OverlayRoute = 'learn' | 'editorial' | 'color' | 'mentor';

export interface OverlayFlags {
  learn: boolean;
  editorial: boolean;
  color: boolean;
  mentor: boolean;
}

const ROUTE_WORDS: Record<OverlayRoute, readonly string[]> = {
  learn: ['learn'],
  editorial: ['editorial'],
  color: ['color'],
  mentor: ['mentor', 'indesign'],
};

/** "#", an optional "/", the word, then "/" or the end. */
function hashHasWord(hash: string, word: string): boolean {
  const rest = hash.startsWith('#/') ? hash.slice(2) : hash.startsWith('#') ? hash.slice(1) : null;
  if (rest === null || !rest.startsWith(word)) return false;
  const after = rest.slice(word.length);
  return after === '' || after.startsWith('/');
}

export function routeMatches(hash: string, route: OverlayRoute): boolean {
  return ROUTE_WORDS[route].some((word) => hashHasWord(hash, word));
}

/** The segment after the route word: the primer of "#/learn/<primer>", the slug of "#/editorial/<slug>". */
export function routeParam(hash: string, route: OverlayRoute): string | null {
  for (const word of ROUTE_WORDS[route]) {
    if (!hashHasWord(hash, word)) continue;
    const rest = hash.replace(/^#\/?/, '').slice(word.length + 1);
    const segment = rest.split('/')[0];
    return segment ? decodeURIComponent(segment) : null;
  }
  return null;
}

/** Flags on a later hash change: every overlay follows its own route only. */
export function flagsForHash(hash: string): OverlayFlags {
  return {
    learn: routeMatches(hash, 'learn'),
    editorial: routeMatches(hash, 'editorial'),
    color: routeMatches(hash, 'color'),
    mentor: routeMatches(hash, 'mentor'),
  };
}

/** Flags at start: a start on no other route lands on the mentor. */
export function flagsAtStart(hash: string): OverlayFlags {
  const flags = flagsForHash(hash);
  if (!flags.learn && !flags.editorial && !flags.color) flags.mentor = true;
  return flags;
}
