// From stem weight to the font's weight class, its style name and the one-line summary of a design.
import type { GlyphParams } from '../types';
import { WEIGHT_STYLE_NAMES, type WeightClass } from '../../library/weightNames';
import { clampParams } from './params';

/** (stem as a share of the cap height, weight class) */
const BREAKPOINTS: ReadonlyArray<readonly [number, number]> = [
  [0.06, 100],
  [0.085, 200],
  [0.11, 300],
  [0.135, 400],
  [0.163, 500],
  [0.19, 600],
  [0.225, 700],
  [0.26, 800],
  [0.29, 900],
];

export type { WeightClass };

export function weightClassFor(weight: number): WeightClass {
  const t = weight / 0.64;
  if (!(t > BREAKPOINTS[0][0])) return 100;
  for (let i = 1; i < BREAKPOINTS.length; i++) {
    const [t1, c1] = BREAKPOINTS[i];
    if (t1 >= t) {
      const [t0, c0] = BREAKPOINTS[i - 1];
      const c = c0 + ((t - t0) / (t1 - t0)) * (c1 - c0);
      return (Math.round(c / 100) * 100) as WeightClass;
    }
  }
  return 900;
}

const SPOKEN_NAMES: Record<WeightClass, string> = {
  100: 'thin',
  200: 'extra light',
  300: 'light',
  400: 'regular',
  500: 'medium',
  600: 'semibold',
  700: 'bold',
  800: 'extra bold',
  900: 'black',
};

export function styleNameFor(weightClass: WeightClass): string {
  return WEIGHT_STYLE_NAMES[weightClass];
}

export function spokenWeightName(weightClass: WeightClass): string {
  return SPOKEN_NAMES[weightClass];
}

/** A one-line summary of a design, e.g. "medium · gentle contrast · 18° stress · open apertures · flat terminals". */
export function describeParams(input: Partial<GlyphParams> | null | undefined): string {
  const p = clampParams(input);
  const parts = [spokenWeightName(weightClassFor(p.weight))];
  parts.push(
    p.contrast < 1.2 ? 'monoline' : p.contrast < 2 ? 'gentle contrast' : p.contrast < 3.2 ? 'high contrast' : 'hairline contrast',
  );
  if (p.contrast >= 1.2) parts.push(p.penAngle < 8 ? 'vertical stress' : `${Math.round(p.penAngle)}° stress`);
  if (p.width < 0.88) parts.push('condensed');
  else if (p.width > 1.12) parts.push('extended');
  parts.push(p.aperture > 0.65 ? 'open apertures' : p.aperture < 0.4 ? 'closed apertures' : 'moderate apertures');
  parts.push(`${p.terminal} terminals`);
  if (p.slant > 2) parts.push(`${Math.round(p.slant)}° slant`);
  return parts.join(' · ');
}
