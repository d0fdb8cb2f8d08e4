// Reads a parsed typeface into the studio's work area: its letters as editable contours, its
// kerning, its measurement, its licence and its weight axis. A letter whose path cannot be read is
// left out alone; a face whose H, n and o do not look like letters (symbol and picture fonts that
// map Latin codes to ornaments) is refused as a whole.
import type { Font, Glyph } from 'opentype.js';
import type { TypefaceReading } from '../letters/seed';
import type { Contour, ContourNode, Vec } from '../types';
import { gposKerning } from './gposKern';
import { licenceKind, reservedNames, type SourceLicence } from './licence';
import { measureTypeface } from './measure';
import { declaresSymbols, looksLikeLetters, namedAsOther } from './letterShapes';
import { commandsBounds, commandsToPolygons, polygonBounds, type FontPolygon, type PathCommand } from './scan';

export interface SourceLetter {
  outline: Contour[];
  x0: number;
  adv: number;
}

export interface SourceTypeface {
  family: string;
  letters: Record<string, SourceLetter>;
  kern: Record<string, number>;
  /** Work-area units per font unit. */
  scale: number;
  reading: TypefaceReading;
  xHeight: number;
  ascender: number;
  license: SourceLicence;
  wghtAxis?: { min: number; def: number; max: number };
  /** Supported letters the face does not have. */
  missing: string[];
}

export class TypefaceReadError extends Error {}

const BASELINE = 0.78;

function glyphFor(font: Font, letter: string): Glyph | null {
  const glyph = font.charToGlyph(letter);
  if (!glyph || glyph.index === 0) return null;
  const commands = glyph.path?.commands as PathCommand[] | undefined;
  return commands && commands.length ? glyph : null;
}

/** The bounds of fontPolygons(font, letter), without building them; null when absent or unreadable. */
function fontBounds(font: Font, letter: string): ReturnType<typeof polygonBounds> {
  try {
    const glyph = glyphFor(font, letter);
    return glyph ? commandsBounds(glyph.path.commands as PathCommand[], 16) : null;
  } catch {
    return null;
  }
}

/** Font-unit polygons of a letter, 16 steps per curve; null when absent or unreadable. */
export function fontPolygons(font: Font, letter: string): FontPolygon[] | null {
  try {
    const glyph = glyphFor(font, letter);
    return glyph ? commandsToPolygons(glyph.path.commands as PathCommand[], 16) : null;
  } catch {
    return null;
  }
}

function nameRecord(font: Font, key: string): string {
  const names = font.names as unknown as Record<string, Record<string, Record<string, string>> | undefined>;
  for (const platform of ['windows', 'macintosh', 'unicode']) {
    const record = names[platform]?.[key];
    if (!record) continue;
    const text = record.en ?? Object.values(record).find((v) => typeof v === 'string' && v.trim());
    if (typeof text === 'string' && text.trim()) return text;
  }
  // Older opentype.js builds keep one merged record per name.
  const merged = (font.names as unknown as Record<string, Record<string, string> | undefined>)[key];
  if (merged && typeof merged.en === 'string') return merged.en;
  return '';
}

export function readLicence(font: Font): SourceLicence {
  const text = nameRecord(font, 'license').trim();
  const url = nameRecord(font, 'licenseURL').trim();
  const copyright = nameRecord(font, 'copyright').trim();
  return { kind: licenceKind(text, url), text, url, reserved: reservedNames(copyright), copyright };
}

const near = (a: Vec, b: Vec) => Math.abs(a.x - b.x) < 1e-9 && Math.abs(a.y - b.y) < 1e-9;

/** Where a glyph lands in the work area: font x to x0 + x·scale, font y to baseline − y·scale. */
export interface Placement {
  x0: number;
  scale: number;
  baseline: number;
}

/** Path commands as contours in work-area units, placed by `place`. */
export function commandsToContours(commands: readonly PathCommand[], place: Placement): Contour[] {
  const { x0, scale, baseline } = place;
  const contours: Contour[] = [];
  let nodes: ContourNode[] = [];
  const finish = () => {
    if (nodes.length > 1 && near(nodes[0], nodes[nodes.length - 1])) {
      const last = nodes.pop()!;
      nodes[0].hin = last.hin;
    }
    if (nodes.length >= 2) contours.push(nodes);
    nodes = [];
  };
  const corner = (x: number, y: number) => {
    const previous = nodes[nodes.length - 1];
    if (previous && !previous.hout && Math.abs(previous.x - x) < 1e-9 && Math.abs(previous.y - y) < 1e-9) return;
    nodes.push({ x, y, smooth: false, hin: null, hout: null });
  };
  for (const c of commands) {
    if (c.type === 'M') {
      finish();
      corner(x0 + c.x * scale, baseline - c.y * scale);
    } else if (c.type === 'L') corner(x0 + c.x * scale, baseline - c.y * scale);
    else if (c.type === 'Q' || c.type === 'C') {
      const from = nodes[nodes.length - 1];
      if (!from) continue;
      const ex = x0 + c.x * scale;
      const ey = baseline - c.y * scale;
      let h1: Vec;
      let h2: Vec;
      if (c.type === 'Q') {
        const qx = x0 + c.x1 * scale;
        const qy = baseline - c.y1 * scale;
        h1 = { x: from.x + ((qx - from.x) * 2) / 3, y: from.y + ((qy - from.y) * 2) / 3 };
        h2 = { x: ex + ((qx - ex) * 2) / 3, y: ey + ((qy - ey) * 2) / 3 };
      } else {
        h1 = { x: x0 + c.x1 * scale, y: baseline - c.y1 * scale };
        h2 = { x: x0 + c.x2 * scale, y: baseline - c.y2 * scale };
      }
      from.hout = h1;
      nodes.push({ x: ex, y: ey, smooth: false, hin: h2, hout: null });
    } else finish();
  }
  finish();
  for (const contour of contours)
    for (const node of contour) {
      if (!node.hin || !node.hout) continue;
      const ax = node.x - node.hin.x;
      const ay = node.y - node.hin.y;
      const bx = node.hout.x - node.x;
      const by = node.hout.y - node.y;
      // Smooth: the handles point the same way and the sine between them is below 0.02.
      if (!(ax * bx + ay * by > 0)) continue;
      // Squared, the test needs no roots; only a node within a hair of the limit pays for the
      // exact lengths, so every node is decided as the exact test decides it.
      const cross = ax * by - ay * bx;
      const limit = 0.0004 * (ax * ax + ay * ay) * (bx * bx + by * by);
      if (cross * cross < limit * (1 - 1e-6)) node.smooth = true;
      else if (cross * cross <= limit * (1 + 1e-6)) node.smooth = Math.abs(cross / (Math.hypot(ax, ay) * Math.hypot(bx, by))) < 0.02;
    }
  return contours;
}

/** Signed area of a contour flattened with six samples per curve, summed as the samples are made. */
function contourArea(contour: Contour): number {
  let sum = 0;
  let firstX = 0;
  let firstY = 0;
  let lastX = 0;
  let lastY = 0;
  let started = false;
  const add = (x: number, y: number) => {
    if (started) sum += lastX * y - x * lastY;
    else {
      firstX = x;
      firstY = y;
      started = true;
    }
    lastX = x;
    lastY = y;
  };
  for (let i = 0; i < contour.length; i++) {
    const a = contour[i];
    const b = contour[(i + 1) % contour.length];
    if (a.hout || b.hin) {
      const h1 = a.hout ?? a;
      const h2 = b.hin ?? b;
      for (let s = 0; s < 6; s++) {
        const t = s / 6;
        const u = 1 - t;
        add(u * u * u * a.x + 3 * u * u * t * h1.x + 3 * u * t * t * h2.x + t * t * t * b.x, u * u * u * a.y + 3 * u * u * t * h1.y + 3 * u * t * t * h2.y + t * t * t * b.y);
      }
    } else add(a.x, a.y);
  }
  if (started) sum += lastX * firstY - firstX * lastY;
  return sum / 2;
}

/** Reverses a contour where it lies, each node's handles changing sides. */
function reverseContour(contour: Contour): void {
  contour.reverse();
  for (const node of contour) {
    const hin = node.hin;
    node.hin = node.hout;
    node.hout = hin;
  }
}

/**
 * Turns fresh contours, where they lie, so that the largest one has a positive area (TrueType
 * outlines run the other way round from PostScript ones). Returns the same list.
 */
export function orientContours(contours: Contour[]): Contour[] {
  let largest = 0;
  for (const c of contours) {
    const a = contourArea(c);
    if (Math.abs(a) > Math.abs(largest)) largest = a;
  }
  if (largest < 0) for (const c of contours) reverseContour(c);
  return contours;
}

/** The kern table's pairs between the given glyphs, in the order the letters are listed, times `scale`. */
function legacyKerning(font: Font, glyphs: Map<string, number>, scale: number): Record<string, number> {
  const table = (font as unknown as { kerningPairs?: Record<string, number> }).kerningPairs ?? {};
  const letters = [...glyphs.keys()];
  const n = letters.length;
  // Each glyph's places in the list (two letters may share a glyph).
  const places = new Map<number, number[]>();
  letters.forEach((letter, i) => {
    const id = glyphs.get(letter)!;
    places.set(id, [...(places.get(id) ?? []), i]);
  });
  const values = new Map<number, number>();
  for (const key in table) {
    const v = table[key];
    if (typeof v !== 'number' || !Number.isFinite(v) || v === 0) continue;
    const comma = key.indexOf(',');
    const left = places.get(Number(key.slice(0, comma)));
    const right = left && places.get(Number(key.slice(comma + 1)));
    if (!left || !right) continue;
    for (const i of left) for (const j of right) values.set(i * n + j, v);
  }
  const pairs: Record<string, number> = {};
  for (const cell of [...values.keys()].sort((a, b) => a - b)) pairs[letters[Math.floor(cell / n)] + letters[cell % n]] = values.get(cell)! * scale;
  return pairs;
}

function weightAxis(font: Font): SourceTypeface['wghtAxis'] {
  const axes = (font.tables as { fvar?: { axes?: { tag: string; minValue: number; defaultValue: number; maxValue: number }[] } }).fvar?.axes;
  const wght = axes?.find((a) => a.tag === 'wght');
  return wght && wght.maxValue > wght.minValue ? { min: wght.minValue, def: wght.defaultValue, max: wght.maxValue } : undefined;
}

/**
 * Throws when the face's H, n and o are not Latin letters: a font that declares itself a symbol
 * font, one whose glyphs for them are named as other characters, or one whose shapes are not those
 * letters'.
 */
function refusePictures(font: Font, family: string, polygonsOf: (letter: string) => FontPolygon[] | null, bytes?: ArrayBuffer | Uint8Array): void {
  const sfnt = bytes && (bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
  if (declaresSymbols(font, sfnt)) throw new TypefaceReadError(`${family} is a symbol font`);
  const misnamed = ['H', 'n', 'o'].flatMap((letter) => {
    const name = glyphFor(font, letter)?.name;
    return name && namedAsOther(name, letter) ? [`${letter} to ${name}`] : [];
  });
  if (misnamed.length) throw new TypefaceReadError(`${family} maps ${misnamed.join(', ')}, not to letters`);
  if (!polygonsOf('n') || !polygonsOf('o')) throw new TypefaceReadError(`${family} has no n and o`);
  if (!looksLikeLetters(polygonsOf)) throw new TypefaceReadError(`${family} has no H, n and o shaped like letters`);
}

const positive = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v) && v > 0;

/**
 * The source typeface of `family` from a parsed font, reading only `letters`. `bytes` (the file the
 * font was parsed from) lets the GPOS kerning be read; without it the legacy kerning is used.
 * Throws TypefaceReadError when the face has no usable letters.
 */
export function readTypeface(font: Font, family: string, letters: readonly string[], bytes?: ArrayBuffer | Uint8Array): SourceTypeface {
  const polygonCache = new Map<string, FontPolygon[] | null>();
  const polygonsOf = (letter: string) => {
    if (!polygonCache.has(letter)) polygonCache.set(letter, fontPolygons(font, letter));
    return polygonCache.get(letter)!;
  };
  refusePictures(font, family, polygonsOf, bytes);
  const os2 = (font.tables as { os2?: { sCapHeight?: number; sxHeight?: number } }).os2;
  const post = (font.tables as { post?: { italicAngle?: number } }).post;
  const reading = measureTypeface(polygonsOf, { italicAngle: post?.italicAngle ?? 0, capHeight: os2?.sCapHeight });
  const upm = font.unitsPerEm;
  const cap = positive(reading.capHeight) ? reading.capHeight : positive(os2?.sCapHeight) ? os2!.sCapHeight! : 0.7 * upm;
  const scale = 0.64 / cap;
  const xHeightFont = positive(reading.xHeight) ? reading.xHeight : positive(os2?.sxHeight) ? os2!.sxHeight! : 0.55 * cap;
  // Only the tops of the ascenders are wanted: letters not already flattened for the measures are
  // bounded without building their polygons.
  let ascenderFont = -Infinity;
  for (const l of ['b', 'd', 'h', 'k', 'l']) {
    const cached = polygonCache.get(l);
    const box = cached ? polygonBounds(cached) : cached === null ? null : fontBounds(font, l);
    if (box) ascenderFont = Math.max(ascenderFont, box.yMax);
  }
  if (!Number.isFinite(ascenderFont) || ascenderFont <= 0) ascenderFont = 1.05 * cap;

  const out: Record<string, SourceLetter> = {};
  const glyphIds = new Map<string, number>();
  const missing: string[] = [];
  for (const letter of letters) {
    try {
      const glyph = glyphFor(font, letter);
      if (!glyph) {
        missing.push(letter);
        continue;
      }
      const adv = (glyph.advanceWidth ?? 0) * scale;
      const x0 = 0.5 - adv / 2;
      const outline = orientContours(commandsToContours(glyph.path.commands as PathCommand[], { x0, scale, baseline: BASELINE }));
      if (!outline.length) {
        missing.push(letter);
        continue;
      }
      out[letter] = { outline, x0, adv };
      glyphIds.set(letter, glyph.index);
    } catch {
      missing.push(letter);
    }
  }
  if (!Object.keys(out).length) throw new TypefaceReadError(`${family} has no letters the studio can read`);

  const kern = (bytes && gposKerning(bytes, glyphIds, scale)) || legacyKerning(font, glyphIds, scale);

  return {
    family,
    letters: out,
    kern,
    scale,
    reading,
    xHeight: xHeightFont * scale,
    ascender: ascenderFont * scale,
    license: readLicence(font),
    ...(weightAxis(font) ? { wghtAxis: weightAxis(font) } : {}),
    missing,
  };
}
