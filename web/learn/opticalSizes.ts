// Optical sizes: which drawing a size calls for, and what the slider's note says about it.

export interface OpszAxis {
  min: number;
  max: number;
}

export const SIZE_MIN = 10;
export const SIZE_MAX = 120;

/** The optical size a face with this axis sets at `size`: the size, clamped to the axis. */
export function opszFor(size: number, axis: OpszAxis): number {
  return Math.min(axis.max, Math.max(axis.min, size));
}

const MASTER_BANDS: ReadonlyArray<[number, string]> = [
  [14, 'body. the text master: sturdier hairlines, open apertures.'],
  [24, 'caption. between the text and display masters.'],
  [48, 'sub-headline. the drawing is moving toward the display master.'],
  [96, 'headline. the display master: finer hairlines, tighter fit.'],
];

const SINGLE_BANDS: ReadonlyArray<[number, string]> = [
  [14, 'body size. one drawing scaled down: watch the hairlines thin toward nothing.'],
  [24, 'caption size. the same outline with a little more room.'],
  [48, 'sub-headline. about the size the single drawing was tuned for.'],
  [96, 'headline. the same outline scaled up: joints look heavy, spacing looks loose.'],
];

/** The band of a size: masters when the face has an opsz axis, else one drawing scaled. */
export function sizeBand(size: number, axis: OpszAxis | null): string {
  const bands = axis ? MASTER_BANDS : SINGLE_BANDS;
  const value = axis ? opszFor(size, axis) : size;
  if (axis && value >= axis.max) return 'poster. opsz at the top of its range.';
  return bands.find(([limit]) => value < limit)?.[1] ?? (axis ? 'poster. opsz at the top of its range.' : 'poster. every flaw in the one drawing is now visible.');
}

/** "<note> · opsz <v> of <min> to <max>: …", or the scale-only line. */
export function opticalNote(note: string, size: number, axis: OpszAxis | null, axesUnread = false): string {
  if (axis) return `${note} · opsz ${opszFor(size, axis)} of ${axis.min} to ${axis.max}: the font is choosing the master for this size`;
  if (axesUnread) {
    return `${note} · Typestead could not read this face's axes in the browser, so it is treated as one drawing: what you see is scale only`;
  }
  return `${note} · this face has one drawing, so this is scale only`;
}
