// Measures a typeface's proportions from its letters' outlines (font units, y up): cap height,
// x-height, stem, contrast and stress, slant, serifs and body width. Whatever a letter needed for a
// measure is missing leaves that measure out; nothing here guesses.
import type { TypefaceReading } from '../letters/seed';
import { horizontalRuns, polygonBounds, rotatedVerticalRuns, runCentre, runWidth, verticalRuns, type FontPolygon, type Run } from './scan';

export type PolygonsOf = (letter: string) => FontPolygon[] | null | undefined;

export interface MeasureHints {
  /** The post table's italic angle (negative leans right). */
  italicAngle?: number;
  /** OS/2 sCapHeight; 0 or absent counts as unknown. */
  capHeight?: number;
}

const positive = (v: number | undefined | null): v is number => typeof v === 'number' && Number.isFinite(v) && v > 0;
const median = (values: number[]): number | undefined => {
  if (!values.length) return undefined;
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const firstRun = (runs: Run[]): Run | undefined => runs[0];

export function measureTypeface(polygonsOf: PolygonsOf, hints: MeasureHints = {}): TypefaceReading {
  const reading: TypefaceReading = {};
  const glyph = (letter: string): FontPolygon[] | null => {
    const p = polygonsOf(letter);
    return p && p.length ? p : null;
  };
  const H = glyph('H');
  const I = glyph('I');
  const n = glyph('n');
  const l = glyph('l');
  const o = glyph('o');
  const x = glyph('x');

  const hBox = H ? polygonBounds(H) : null;
  const cap = hBox && positive(hBox.yMax) ? hBox.yMax : positive(hints.capHeight) ? hints.capHeight : undefined;
  if (!cap) return reading;
  reading.capHeight = cap;

  const xBox = x ? polygonBounds(x) : null;
  if (xBox && xBox.yMax >= 0.3 * cap && xBox.yMax <= 0.95 * cap) reading.xHeight = xBox.yMax;
  const xh = reading.xHeight ?? 0.55 * cap;

  const stems: number[] = [];
  const addStem = (polygons: FontPolygon[] | null, y: number) => {
    const w = polygons ? runWidth(firstRun(horizontalRuns(polygons, y))) : 0;
    if (w > 0) stems.push(w);
  };
  addStem(n, xh / 2);
  addStem(l, xh / 2);
  addStem(H, 0.3 * cap);
  addStem(I, 0.5 * cap);
  const stem = median(stems);
  if (stem !== undefined) reading.stem = stem;

  if (stem !== undefined && o) {
    const box = polygonBounds(o)!;
    const centre = { x: (box.xMin + box.xMax) / 2, y: (box.yMin + box.yMax) / 2 };
    const across = horizontalRuns(o, centre.y);
    const thick = Math.max(runWidth(across[0]), runWidth(across[across.length - 1]));
    let thin = Infinity;
    let thinAngle = 0;
    for (let angle = -45; angle <= 45; angle += 3) {
      const runs = rotatedVerticalRuns(o, centre, angle, centre.x);
      const top = runs.find((r) => r.start >= centre.y);
      const w = runWidth(top);
      if (w > 0 && w < thin) {
        thin = w;
        thinAngle = angle;
      }
    }
    if (thick > 0 && Number.isFinite(thin)) {
      reading.contrast = thick / thin;
      reading.stress = Math.abs(thinAngle);
    }
  }

  const italic = hints.italicAngle ?? 0;
  if (Math.abs(italic) > 0.5) reading.slant = -italic;
  else {
    const upright = l ?? I;
    if (upright) {
      const low = firstRun(horizontalRuns(upright, 0.25 * xh));
      const highY = 0.9 * Math.min(cap, xh);
      const high = firstRun(horizontalRuns(upright, highY));
      if (low && high) {
        const angle = (Math.atan2(runCentre(high) - runCentre(low), highY - 0.25 * xh) * 180) / Math.PI;
        reading.slant = Math.abs(angle) < 2 ? 0 : angle;
      }
    }
  }

  const serifLetter = H ?? I;
  if (stem !== undefined && serifLetter) {
    const w = firstRun(horizontalRuns(serifLetter, 0.3 * cap));
    const bottom = firstRun(horizontalRuns(serifLetter, 0.015 * cap));
    if (w && bottom) {
      const ww = runWidth(w);
      if (runWidth(bottom) > 1.45 * ww) {
        const probe = w.end + 0.6 * (bottom.end - w.end);
        const foot = verticalRuns(serifLetter, probe).find((r) => r.start <= 0.05 * cap);
        reading.serif = runWidth(foot) >= 0.55 * ww ? 'slab' : 'serif';
      } else reading.serif = 'none';
    }
  }

  if (reading.xHeight) {
    const widths = [n, o].filter((g): g is FontPolygon[] => !!g).map((g) => {
      const b = polygonBounds(g)!;
      return (b.xMax - b.xMin) / reading.xHeight!;
    });
    if (widths.length === 2) reading.bodyRatio = (widths[0] + widths[1]) / 2;
  }
  return reading;
}

const oneDecimal = (v: number) => (Math.round(v * 10) / 10).toFixed(1);

/**
 * The sentence the studio shows under a bound typeface. `weightEm` is the weight dial's stem as a
 * fraction of the em, so the number agrees with the dial the student sees.
 */
export function measurementSummary(reading: TypefaceReading, weightEm: number | undefined, family: string, missing: readonly string[]): string {
  const parts: string[] = [];
  if (positive(reading.capHeight) && positive(reading.xHeight)) parts.push(`x-height ${Math.round((reading.xHeight / reading.capHeight) * 100)}% of the capitals`);
  if (positive(reading.stem) && positive(weightEm)) parts.push(`stems ${oneDecimal(weightEm * 100)}% of the em`);
  if (positive(reading.contrast)) parts.push(reading.contrast < 1.3 ? 'nearly even strokes' : `thick strokes ${oneDecimal(reading.contrast)} times the thin`);
  if (reading.serif) parts.push(reading.serif === 'none' ? 'no serifs' : reading.serif === 'slab' ? 'slab serifs' : 'bracketed serifs');
  let text = parts.length ? ` Measured from its outlines: ${parts.join(', ')}.` : '';
  if (missing.length) {
    const shown = missing.slice(0, 8).join(' ');
    const more = missing.length > 8 ? ` and ${missing.length - 8} more` : '';
    text += ` ${family} has no ${shown}${more}${missing.length === 1 ? '; the engine draws that one.' : '; the engine draws those.'}`;
  }
  return text;
}
