// The page's record of one typeface, whatever source it came from.

export type FontSource = 'system' | 'user' | 'adobe-fonts' | 'google';

export interface FontAxis {
  tag: string;
  /** Display name; only catalogue faces carry one. */
  name?: string;
  min: number;
  max: number;
  default: number;
}

export interface UiFont {
  /** Native font id, browser PostScript name, "upload:<file>", "google:<family>[#<variant>]". */
  id: string;
  postscriptName: string;
  fullName: string;
  family: string;
  style: string;
  /** Absent for browser and uploaded faces. */
  source?: FontSource;
  path?: string;
  format?: string;
  axes?: FontAxis[];
  xHeightRatio?: number;
  capHeightRatio?: number;
  loadBlob?: () => Promise<Blob>;
  /** The same bytes without a Blob in between; native faces offer it so registering a large face holds it once less. */
  loadBytes?: () => Promise<ArrayBuffer>;
  /**
   * A FontFace source ('url("…")') from which the page's font loader reads the file itself, so
   * registering never holds the bytes in a buffer of the page's; null when this page has none.
   */
  faceSource?: () => Promise<string | null>;
}

/** Tuning handed to the stage together with a picked face. */
export interface TuningHints {
  tracking?: number;
  leading?: number;
  axis?: Record<string, number>;
  perPair?: Record<string, number>;
}
