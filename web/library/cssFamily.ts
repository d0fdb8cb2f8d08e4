// The CSS font-family value that draws a library face.
import type { UiFont } from './uiFont';

export function cssFamily(font: Pick<UiFont, 'id' | 'family' | 'source'>): string {
  if (font.source === 'google') return `"${font.family}", serif`;
  // The face registered under the font's id first, the installed family second.
  return `"${font.id}", "${font.family}", serif`;
}

export function isUserInstalled(fonts: readonly UiFont[], postscriptName: string): boolean {
  return fonts.some((f) => f.source === 'user' && f.postscriptName === postscriptName);
}
