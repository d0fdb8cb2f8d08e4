// Finds the library's own record for a face named elsewhere (a recipe, a link, a recommendation).
import type { UiFont } from '../library/uiFont';

export function findByPostscriptName(fonts: readonly UiFont[], postscriptName: string): UiFont | undefined {
  return postscriptName ? fonts.find((f) => f.postscriptName === postscriptName) : undefined;
}

export function findByFamilyStyle(fonts: readonly UiFont[], family: string, style: string): UiFont | undefined {
  return fonts.find((f) => f.family === family && f.style === style);
}

export function findByFamily(fonts: readonly UiFont[], family: string): UiFont | undefined {
  return fonts.find((f) => f.family === family);
}

/** A record that can load its own bytes is used as is; otherwise the closest library face, else itself. */
export function resolveFont(fonts: readonly UiFont[], font: UiFont): UiFont {
  if (font.loadBlob) return font;
  return (
    findByPostscriptName(fonts, font.postscriptName) ??
    findByFamilyStyle(fonts, font.family, font.style) ??
    findByFamily(fonts, font.family) ??
    font
  );
}
