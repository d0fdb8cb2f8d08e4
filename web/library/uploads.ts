// Font files the user hands the page directly.
import type { UiFont } from './uiFont';

export const FONT_FILE_PATTERN = /\.(ttf|otf|woff2?|ttc)$/i;

export function readUploads(files: Iterable<File>): UiFont[] {
  const fonts: UiFont[] = [];
  for (const file of files) {
    if (!FONT_FILE_PATTERN.test(file.name)) continue;
    const dot = file.name.lastIndexOf('.');
    const family = dot > 0 ? file.name.slice(0, dot) : file.name;
    fonts.push({
      id: `upload:${file.name}`,
      postscriptName: `upload:${file.name}`,
      fullName: family,
      family,
      style: 'Regular',
      loadBlob: () => Promise.resolve(file),
    });
  }
  return fonts;
}
