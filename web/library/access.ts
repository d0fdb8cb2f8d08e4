// What the page may use to read the machine's installed fonts, and reading them in a browser.
import type { UiFont } from './uiFont';

export type AccessKind = 'supported-native' | 'supported-browser' | 'unsupported-browser' | 'insecure-context';

export class FontAccessDeniedError extends Error {
  constructor() {
    super('Local font access was denied.');
    this.name = 'FontAccessDeniedError';
  }
}

export class ChromiumRequiredError extends Error {
  constructor() {
    super('Local font access requires a Chromium-based browser.');
    this.name = 'ChromiumRequiredError';
  }
}

export class FontUnavailableError extends Error {
  constructor(family: string) {
    super(
      `${family} could not be loaded for rendering. The image would have been set in a stand-in face, so it was not made.`,
    );
    this.name = 'FontUnavailableError';
  }
}

export const INSECURE_CONTEXT_MESSAGE = 'Local font access requires HTTPS or localhost.';

interface BrowserFontData {
  postscriptName: string;
  fullName: string;
  family: string;
  style: string;
  blob(): Promise<Blob>;
}

type FontQueryWindow = {
  isSecureContext?: boolean;
  queryLocalFonts?: () => Promise<BrowserFontData[]>;
};

export function accessKind(inShell: boolean, win: FontQueryWindow | undefined = globalThis.window): AccessKind {
  if (inShell) return 'supported-native';
  if (!win?.isSecureContext) return 'insecure-context';
  return typeof win.queryLocalFonts === 'function' ? 'supported-browser' : 'unsupported-browser';
}

export function mapBrowserFont(data: BrowserFontData): UiFont {
  return {
    id: data.postscriptName,
    postscriptName: data.postscriptName,
    fullName: data.fullName,
    family: data.family,
    style: data.style,
    loadBlob: () => data.blob(),
  };
}

/** The browser's local-font query; the shell's scan is in the native wrappers. */
export async function scanBrowserFonts(win: FontQueryWindow | undefined = globalThis.window): Promise<UiFont[]> {
  const kind = accessKind(false, win);
  if (kind === 'insecure-context') throw new Error(INSECURE_CONTEXT_MESSAGE);
  if (kind === 'unsupported-browser' || !win?.queryLocalFonts) throw new ChromiumRequiredError();
  try {
    return (await win.queryLocalFonts()).map(mapBrowserFont);
  } catch (error) {
    if (error instanceof Error && error.name === 'NotAllowedError') throw new FontAccessDeniedError();
    throw error;
  }
}

/** Reads the library from whichever source this page has. */
export async function scanLibrary(inShell: boolean): Promise<UiFont[]> {
  if (inShell) {
    const { scanNativeFonts } = await import('../bridge/nativeFonts');
    return scanNativeFonts();
  }
  return scanBrowserFonts();
}
