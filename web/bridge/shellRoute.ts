// Addresses the shell serves the app's own page besides its files: font bytes and the library
// scan, as binary or line-by-line bodies read off the shell's main thread. Pages served from
// elsewhere (the development server) cannot reach them and use the commands instead.

/** The asset scheme the shell serves the app from. */
export const APP_PROTOCOL = 'typestead-ui:';
/** Marks a request as the page's own loader; the shell serves these addresses to nothing else. */
export const SHELL_READ_HEADER = 'X-Typestead-Font';

export type Fetch = (input: string, init?: RequestInit) => Promise<Response>;

export interface ShellRoute {
  /** True when the page is the app's own content, which the shell serves these addresses to. */
  servedByShell: boolean;
  fetch: Fetch;
}

export function pageRoute(): ShellRoute {
  return {
    servedByShell: typeof location !== 'undefined' && location.protocol === APP_PROTOCOL,
    // Looked up on each call: the engine client replaces the window's fetch at start-up.
    fetch: (input, init) => fetch(input, init),
  };
}

/** Fetches a shell address as the loader; a refusal or failure rejects with the shell's text. */
export async function fetchFromShell(route: ShellRoute, address: string): Promise<Response> {
  const response = await route.fetch(address, { headers: { [SHELL_READ_HEADER]: '1' }, cache: 'no-store' });
  if (!response.ok) throw await response.text();
  return response;
}
