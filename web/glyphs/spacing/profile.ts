// The ink profile of a letter: for each horizontal band, where its ink begins and ends. Slanted
// letters are measured upright, so the fit does not depend on the lean.

import type { Stroke } from '../types';
import { outlineStroke } from '../outline/stroke';

export const PROFILE_BANDS = 60;
export const PROFILE_TOP = 0;
export const PROFILE_BOTTOM = 0.96;

export interface Profile {
  /** Number of bands between `top` and `bottom`. */
  bands: number;
  top: number;
  bottom: number;
  /** Per band: the least ink x, or +∞ where the band has no ink. */
  left: number[];
  /** Per band: the greatest ink x, or −∞ where the band has no ink. */
  right: number[];
  xMin: number;
  xMax: number;
  inked: boolean;
}

export function profileOf(strokes: readonly Stroke[]): Profile {
  const bandHeight = (PROFILE_BOTTOM - PROFILE_TOP) / PROFILE_BANDS;
  const left = new Array<number>(PROFILE_BANDS).fill(Infinity);
  const right = new Array<number>(PROFILE_BANDS).fill(-Infinity);
  let xMin = Infinity;
  let xMax = -Infinity;
  let inked = false;
  const mark = (band: number, x: number) => {
    if (x < left[band]) left[band] = x;
    if (x > right[band]) right[band] = x;
  };

  for (const stroke of strokes) {
    for (const polygon of outlineStroke(stroke, true)) {
      for (let i = 0; i < polygon.length; i++) {
        const a = polygon[i];
        const b = polygon[(i + 1) % polygon.length];
        if (!Number.isFinite(a.x) || !Number.isFinite(a.y) || !Number.isFinite(b.x) || !Number.isFinite(b.y)) continue;
        inked = true;
        xMin = Math.min(xMin, a.x);
        xMax = Math.max(xMax, a.x);
        const yLow = Math.min(a.y, b.y);
        const yHigh = Math.max(a.y, b.y);
        const first = Math.max(0, Math.floor((yLow - PROFILE_TOP) / bandHeight));
        const last = Math.min(PROFILE_BANDS - 1, Math.floor((yHigh - PROFILE_TOP) / bandHeight));
        const short = yHigh - yLow < bandHeight;
        for (let band = first; band <= last; band++) {
          const centre = PROFILE_TOP + (band + 0.5) * bandHeight;
          const y = Math.min(yHigh, Math.max(yLow, centre));
          const x = b.y !== a.y ? a.x + ((y - a.y) / (b.y - a.y)) * (b.x - a.x) : a.x;
          mark(band, x);
          // Thin horizontal features (a hairline bar) would otherwise be missed.
          if (short) {
            mark(band, a.x);
            mark(band, b.x);
          }
        }
      }
    }
  }
  return { bands: PROFILE_BANDS, top: PROFILE_TOP, bottom: PROFILE_BOTTOM, left, right, xMin, xMax, inked };
}

/** The y of a band's centre. */
export function bandCentre(profile: Profile, band: number): number {
  return profile.top + ((band + 0.5) * (profile.bottom - profile.top)) / profile.bands;
}
