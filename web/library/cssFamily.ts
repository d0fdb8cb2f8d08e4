// The CSS font-family value that draws a library face.
import type { UiFont } from './uiFont';

/**
 * A family name as a CSS string: quoted, with backslashes, quotes and line breaks escaped. Font ids
 * carry "/", "#", "@" and ","; unquoted, a canvas refuses the whole font value and silently keeps
 * its previous font.
 */
export function quoteFamily(name: string): string {
  return `"${name.replace(/\\/g, '\\\\').replace(/"/g, '\\"').replace(/[\n\r\f]/g, ' ')}"`;
}

export function cssFamily(font: Pick<UiFont, 'id' | 'family' | 'source'>): string {
  if (font.source === 'google') return `${quoteFamily(font.family)}, serif`;
  // The face registered under the font's id first, the installed family second.
  return `${quoteFamily(font.id)}, ${quoteFamily(font.family)}, serif`;
}

export function isUserInstalled(fonts: readonly UiFont[], postscriptName: string): boolean {
  return fonts.some((f) => f.source === 'user' && f.postscriptName === postscriptName);
}
