// Whether a face's Latin codes lead to Latin letters. Symbol and picture fonts map "H", "n" and "o"
// to Greek letters, ornaments or arrows, and reading those as letters would seed the dials from
// pictures. Three kinds of evidence are weighed: what the font declares (the symbol code page, a
// symbol cmap), what its glyphs are called (when the file names them), and what H, n and o look
// like once outlined.
import type { Font } from 'opentype.js';
import { findTable, readDirectory } from '../../kit/sfnt';
import { horizontalRuns, polygonBounds, verticalRuns, type FontPolygon } from './scan';

/** OS/2 code page bit 31: the font says its character set is a symbol set. */
const SYMBOL_CODE_PAGE = 2 ** 31;

/** True when the cmap table of `sfnt` holds a Windows symbol subtable (platform 3, encoding 0). */
function hasSymbolCmap(sfnt: Uint8Array): boolean {
  try {
    const cmap = findTable(readDirectory(sfnt), 'cmap');
    if (!cmap) return false;
    const view = new DataView(sfnt.buffer, sfnt.byteOffset, sfnt.byteLength);
    const count = view.getUint16(cmap.offset + 2);
    for (let i = 0; i < count; i++) {
      const record = cmap.offset + 4 + i * 8;
      if (view.getUint16(record) === 3 && view.getUint16(record + 2) === 0) return true;
    }
  } catch {
    // A damaged directory declares nothing; the shapes still decide.
  }
  return false;
}

/** True when the font declares itself a symbol font, by its code pages or its cmap. */
export function declaresSymbols(font: Font, sfnt?: Uint8Array): boolean {
  const codePages = (font.tables as { os2?: { ulCodePageRange1?: number } }).os2?.ulCodePageRange1;
  if (typeof codePages === 'number' && (codePages >>> 0) >= SYMBOL_CODE_PAGE) return true;
  return sfnt ? hasSymbolCmap(sfnt) : false;
}

const GREEK = ['alpha', 'beta', 'gamma', 'delta', 'epsilon', 'zeta', 'eta', 'theta', 'iota', 'kappa', 'lambda', 'mu', 'nu', 'xi', 'omicron', 'pi', 'rho', 'sigma', 'tau', 'upsilon', 'phi', 'chi', 'psi', 'omega'];

/**
 * The character a glyph name spells, for the names that spell one plainly: a single letter,
 * "uniXXXX", "uXXXX" and the Greek letters' names, each with any ".suffix"; null for the rest
 * (ornament numbers, CIDs, ligatures), which say nothing either way.
 */
export function characterOfName(name: string): string | null {
  const base = name.split('.')[0];
  if (/^[A-Za-z]$/.test(base)) return base;
  const hex = /^(?:uni([0-9A-F]{4})|u([0-9A-F]{4,6}))$/.exec(base);
  if (hex) {
    const code = parseInt(hex[1] ?? hex[2], 16);
    return code <= 0x10ffff ? String.fromCodePoint(code) : null;
  }
  const greek = GREEK.indexOf(base.toLowerCase());
  if (greek < 0) return null;
  // Capital and small Greek letters run in alphabet order, with one place for final sigma before sigma.
  const first = base[0] === base[0].toUpperCase() ? 0x391 : 0x3b1;
  return String.fromCodePoint(first + greek + (greek >= GREEK.indexOf('sigma') ? 1 : 0));
}

/**
 * True when the glyph `letter` maps to is named as another character (an Eta for "H", a nu for
 * "n"). Capitals and small letters count as the same letter, as a caps-only face draws them.
 */
export function namedAsOther(glyphName: string | null | undefined, letter: string): boolean {
  if (!glyphName) return false;
  const named = characterOfName(glyphName);
  return named !== null && named.toLowerCase() !== letter.toLowerCase();
}

/**
 * True when H, n and o are shaped like those letters: the H two stems and a bar between them, the
 * n two stems joined by an arch with its counter open below, the o one ring around a counter. The
 * H is checked only when the face has one.
 */
export function looksLikeLetters(polygonsOf: (letter: string) => FontPolygon[] | null): boolean {
  const H = polygonsOf('H');
  const n = polygonsOf('n');
  const o = polygonsOf('o');
  if (!n || !o) return false;
  const nBox = polygonBounds(n);
  const oBox = polygonBounds(o);
  if (!nBox || !oBox || nBox.yMax <= 0) return false;
  if (H) {
    const box = polygonBounds(H);
    if (!box || box.yMax <= 0) return false;
    if (horizontalRuns(H, box.yMax * 0.25).length !== 2) return false;
    // The bar: ink crossing the middle of the H, away from its top and bottom.
    const height = box.yMax - box.yMin;
    const bar = verticalRuns(H, (box.xMin + box.xMax) / 2).some((r) => {
      const middle = (r.start + r.end) / 2 - box.yMin;
      return middle > 0.2 * height && middle < 0.8 * height;
    });
    if (!bar) return false;
  }
  if (horizontalRuns(n, nBox.yMax * 0.4).length !== 2) return false;
  // The arch: the highest ink over the middle of the n starts in its upper half, so the counter is
  // open below it (a v or a nu has its ink at the bottom there).
  const overMiddle = verticalRuns(n, (nBox.xMin + nBox.xMax) / 2);
  const arch = overMiddle[overMiddle.length - 1];
  if (!arch || arch.start < nBox.yMin + 0.5 * (nBox.yMax - nBox.yMin)) return false;
  const cy = (oBox.yMin + oBox.yMax) / 2;
  const cx = (oBox.xMin + oBox.xMax) / 2;
  return horizontalRuns(o, cy).length === 2 && verticalRuns(o, cx).length === 2;
}
