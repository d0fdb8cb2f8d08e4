// The saved tuning of one typeface, as kept in local storage.

export type AxisValues = Record<string, number>;
export type PairNudges = Record<string, number>;

export interface Recipe {
  /** "r-<epoch ms>" when saved; "live-…" and "thumb-…" ids mark transient recipes. */
  id: string;
  fontId: string;
  postscriptName: string;
  family: string;
  style: string;
  /** Extra letter spacing in em. */
  tracking?: number;
  /** Line height as a multiple of the size. */
  leading?: number;
  axis?: AxisValues;
  /** Extra spacing in em after the first character of each two-character pair. */
  perPair?: PairNudges;
  savedAt: number;
}

export function isNonEmpty(map: Record<string, unknown> | undefined): map is Record<string, number> {
  return !!map && Object.keys(map).length > 0;
}
