// The faces the anatomy drill draws its letters in: the studio's own serif and sans, whose files ship
// with the page. The drill reads each file's outlines to find where the parts sit; the canvas draws
// the same face by its CSS name, so the dots and the letters come from one drawing.
import instrumentSerifUrl from '@fontsource/instrument-serif/files/instrument-serif-latin-400-normal.woff?url';
import interTightUrl from '@fontsource/inter-tight/files/inter-tight-latin-400-normal.woff?url';
import { parseTypefaceBytes } from '../glyphs/reading/fromBytes';
import { fontPolygons } from '../glyphs/reading/readTypeface';
import { ANATOMY_ROWS, locateParts, measureLines, type AnatomyDot } from './anatomyDots';

export interface DrillFace {
  /** The CSS font-family list the canvas draws with. */
  css: string;
  url: string;
}

export const DRILL_FACES: readonly DrillFace[] = [
  { css: '"Instrument Serif", Georgia, serif', url: instrumentSerifUrl },
  { css: '"Inter Tight", system-ui, sans-serif', url: interTightUrl },
];

/** What the drill knows of a face once its file is read: advances to lay the letters out, and the dots. */
export interface FaceOutlines {
  unitsPerEm: number;
  /** Advance width of each drawn letter, in font units. */
  advances: Record<string, number>;
  dots: AnatomyDot[];
}

/** The face's outlines read from bytes; null when the file cannot be read, so the drill draws lines only. */
export async function readFaceOutlines(bytes: ArrayBuffer | Uint8Array): Promise<FaceOutlines | null> {
  try {
    const { font } = await parseTypefaceBytes(bytes);
    const polygonsOf = (letter: string) => fontPolygons(font, letter);
    const lines = measureLines(polygonsOf);
    if (!lines) return null;
    const advances: Record<string, number> = {};
    for (const letter of ANATOMY_ROWS.join('')) advances[letter] = font.charToGlyph(letter).advanceWidth ?? font.unitsPerEm / 2;
    return { unitsPerEm: font.unitsPerEm, advances, dots: locateParts(polygonsOf, lines) };
  } catch {
    return null;
  }
}

export async function fetchFaceOutlines(face: DrillFace, signal?: AbortSignal): Promise<FaceOutlines | null> {
  try {
    const res = await fetch(face.url, { signal });
    return res.ok ? await readFaceOutlines(await res.arrayBuffer()) : null;
  } catch {
    return null;
  }
}
