// Moves the assistant may make on a design that starts from a real typeface: only the five dials
// that reshape its outlines. The rest are drawn into its letters; the note says so.
import type { ParamMove } from '../letters/moves';

const SOURCE_AXES = new Set(['weight', 'contrast', 'width', 'xHeight', 'slant']);
const DRAWN_IN: Record<string, string> = {
  terminal: 'serifs',
  serifSize: 'serif length',
  aperture: 'apertures',
  roundness: 'curves',
  penAngle: 'stress',
  preset: 'overall style',
};

export function joinNames(names: readonly string[]): string {
  if (names.length <= 1) return names.join('');
  return `${names.slice(0, -1).join(', ')} and ${names[names.length - 1]}`;
}

export function filterMovesForSource(moves: readonly ParamMove[], family: string | null): { moves: ParamMove[]; note: string } {
  if (!family) return { moves: [...moves], note: '' };
  const kept = moves.filter((m) => typeof m?.axis === 'string' && SOURCE_AXES.has(m.axis));
  const things: string[] = [];
  for (const m of moves) {
    const thing = typeof m?.axis === 'string' ? DRAWN_IN[m.axis] : undefined;
    if (thing && !things.includes(thing)) things.push(thing);
  }
  if (!things.length) return { moves: kept, note: '' };
  // One name that is not a plural ("stress" ends in s but is one thing) takes "is" and "it".
  const single = things.length === 1 && (!things[0].endsWith('s') || things[0].endsWith('ss'));
  const list = joinNames(things);
  const note = ` ${family}'s ${list} ${single ? 'is' : 'are'} drawn into its letters, so the dials leave ${single ? 'it' : 'them'} as built. For a different ${list}, start from a typeface that already has it, or edit a letter's points.`;
  return { moves: kept, note };
}
