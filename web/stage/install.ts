// Installing the tuned face: the kit's font is built from the live recipe, then handed to the
// system (in the app) or downloaded (in a browser).
import type { BuiltFont, KitFont, KitRecipe } from '../kit/exportKit';
import type { InstallResult } from '../bridge/nativeFonts';
import { isUserInstalled } from '../library/cssFamily';
import type { UiFont } from '../library/uiFont';
import { SYSTEM_TEXTS } from './systemTexts';

export type InstallState =
  | { kind: 'idle' }
  | { kind: 'available' }
  | { kind: 'installing' }
  | { kind: 'installed'; path: string }
  | { kind: 'already-installed' }
  | { kind: 'error'; message: string; stuck: boolean };

export const INSTALL_LOG_PREFIX = '[install] failed for';

export interface InstallDeps {
  inShell: boolean;
  build(request: { font: KitFont; recipe: KitRecipe }): Promise<BuiltFont>;
  install(filename: string, bytes: Uint8Array): Promise<InstallResult>;
  download(blob: Blob, filename: string): void;
  /** The library as it stands now. */
  fonts(): readonly UiFont[];
  addFont(font: UiFont): void;
}

/** The state a pick starts in: already installed, else ready to install. */
export function initialInstallState(font: UiFont, fonts: readonly UiFont[]): InstallState {
  return isUserInstalled(fonts, font.postscriptName) ? { kind: 'already-installed' } : { kind: 'available' };
}

/**
 * Builds and installs; resolves to the state to show, or rejects with the failure. A built font
 * whose PostScript name is already one of the user's faces is not written again (the system would
 * keep a numbered copy beside it).
 */
export async function installTuned(font: UiFont, recipe: KitRecipe, deps: InstallDeps): Promise<InstallState> {
  const built = await deps.build({ font, recipe });
  const blob = new Blob([built.fontBytes as BlobPart], { type: 'font/ttf' });
  if (!deps.inShell) {
    deps.download(blob, built.fontFilename);
    return { kind: 'installed', path: `downloaded · ${built.fontFilename}` };
  }
  if (isUserInstalled(deps.fonts(), built.postScriptName)) return { kind: 'already-installed' };
  const result = await deps.install(built.fontFilename, built.fontBytes);
  deps.addFont({
    id: `${result.installedPath}#0`,
    path: result.installedPath,
    postscriptName: built.postScriptName,
    family: built.exportedFamily,
    fullName: `${built.exportedFamily} ${font.style}`,
    style: font.style,
    source: 'user',
    loadBlob: async () => blob,
  });
  if (result.activated) return { kind: 'installed', path: result.installedPath };
  return { kind: 'error', message: result.note || SYSTEM_TEXTS.notSwitchedOn, stuck: true };
}

export function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
