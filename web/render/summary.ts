// The one-line recipe summary printed on images.
import { signed } from '../kit/names';

export interface CarriedAxis {
  tag: string;
  asked: number;
  applied: number;
}

export interface DroppedAxis {
  tag: string;
  asked: number;
}

function num(v: number): string {
  const r = Math.round(v);
  return Math.abs(v - r) <= 0.01 ? String(r) : v.toFixed(2);
}

export function recipeSummary(
  recipe: { tracking?: number; leading?: number },
  carried: readonly CarriedAxis[] = [],
  notCarried: readonly DroppedAxis[] = [],
  separator = ' · ',
): string {
  const parts: string[] = [];
  if (typeof recipe.tracking === 'number') parts.push(`tracking ${signed(recipe.tracking, 3)}em`);
  if (typeof recipe.leading === 'number') parts.push(`leading ${recipe.leading.toFixed(2)}`);
  for (const a of carried) {
    parts.push(`${a.tag} ${num(a.applied)}${Math.abs(a.applied - a.asked) >= 0.5 ? ` (asked ${num(a.asked)})` : ''}`);
  }
  if (notCarried.length > 0) parts.push(`${notCarried.map((a) => `${a.tag} ${num(a.asked)}`).join(', ')} not carried into this image`);
  return parts.length > 0 ? parts.join(separator) : 'default · the typeface as drawn';
}
