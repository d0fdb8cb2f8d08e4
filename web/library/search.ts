// Narrows the library to the faces whose names contain the query.
import type { UiFont } from './uiFont';

// Lower-cased names are computed once per face, not per keystroke.
const haystacks = new WeakMap<UiFont, readonly [string, string, string]>();

function namesOf(font: UiFont): readonly [string, string, string] {
  let names = haystacks.get(font);
  if (!names) {
    names = [font.fullName.toLowerCase(), font.family.toLowerCase(), font.style.toLowerCase()];
    haystacks.set(font, names);
  }
  return names;
}

export function searchFonts(fonts: readonly UiFont[], query: string): readonly UiFont[] {
  const needle = query.trim().toLowerCase();
  if (!needle) return fonts;
  return fonts.filter((font) => namesOf(font).some((name) => name.includes(needle)));
}
