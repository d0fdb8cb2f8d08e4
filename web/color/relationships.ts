// The colour relationships designers name, worked out on the screen's (HSL) colour wheel.
import { parseHex, toHex } from './hex';
import { hslToHex, rgbToHsl, wrapHue } from './hsx';
import { lStar } from './lightness';

export type RelationshipId = 'monochromatic' | 'analogous' | 'complementary' | 'split-complementary' | 'triadic';

export interface Relationship {
  id: RelationshipId;
  name: string;
  how: string;
  /** The working colour first (except in the monochromatic row, which is sorted by L*). */
  colors: string[];
}

const TURNS: ReadonlyArray<{ id: Exclude<RelationshipId, 'monochromatic'>; name: string; how: string; degrees: number[] }> = [
  { id: 'analogous', name: 'Analogous', how: 'neighbors on the wheel, 30 degrees either side', degrees: [-30, 30] },
  { id: 'complementary', name: 'Complementary', how: 'opposites, 180 degrees apart', degrees: [180] },
  {
    id: 'split-complementary',
    name: 'Split complementary',
    how: 'the two neighbors of the opposite, 150 and 210 degrees',
    degrees: [150, 210],
  },
  { id: 'triadic', name: 'Triadic', how: 'three hues evenly spaced, 120 degrees apart', degrees: [120, 240] },
];

const LIGHTNESS_SHIFTS = [-0.3, -0.15, 0.15, 0.3];
const clampLightness = (l: number) => Math.min(0.94, Math.max(0.06, l));

/** One hue in several values: lightness shifted and clamped, duplicates removed, sorted by L*. */
function monochromatic(hex: string): string[] {
  const hsl = rgbToHsl(parseHex(hex)!);
  const row = [hex, ...LIGHTNESS_SHIFTS.map((d) => hslToHex({ ...hsl, l: clampLightness(hsl.l + d) }))];
  return [...new Set(row)].sort((a, b) => (lStar(a) ?? 0) - (lStar(b) ?? 0));
}

/** Every relationship of a colour; empty when the colour does not parse. */
export function relationships(color: string): Relationship[] {
  const rgb = parseHex(color);
  if (!rgb) return [];
  const hex = toHex(rgb);
  const hsl = rgbToHsl(rgb);
  const turn = (d: number) => hslToHex({ ...hsl, h: wrapHue(hsl.h + d) });
  return [
    { id: 'monochromatic', name: 'Monochromatic', how: 'one hue in several values', colors: monochromatic(hex) },
    ...TURNS.map(({ id, name, how, degrees }) => ({ id, name, how, colors: [hex, ...degrees.map(turn)] })),
  ];
}

/** A colour without hue: every turn of the wheel lands on itself. */
export function isAchromatic(color: string): boolean {
  const complementary = relationships(color).find((r) => r.id === 'complementary');
  return !!complementary && complementary.colors.every((c) => c === complementary.colors[0]);
}
