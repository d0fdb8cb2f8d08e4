// Window events through which the page's surfaces talk to each other.

export const SURFACE_EVENT = 'typestead:surface';
export const COMMIT_EVENT = 'typestead:commit';
export const OPEN_QUESTIONNAIRE_EVENT = 'typestead:open-questionnaire';
export const COLOR_CONTEXT_EVENT = 'typestead:color-context';
export const REVEAL_KERNING_EVENT = 'typestead:reveal-kerning';

export type BroadcastSurface = 'library' | 'chat' | 'glyph' | 'gallery';

export function emit(name: string, detail?: unknown): void {
  window.dispatchEvent(new CustomEvent(name, { detail }));
}

export function emitSurface(surface: BroadcastSurface, open: boolean): void {
  emit(SURFACE_EVENT, { surface, open });
}
