// The scale a PDF page is drawn at to become a picture for a model: about 1400 pixels across, never
// more than twice its size in points, and never so large on its longer side that a browser's canvas
// would refuse it (a very tall or very wide page).
export const PICTURE_LIMIT_PX = 4096;

export interface PictureSize {
  /** Widest picture, in pixels. */
  maxWidth: number;
  /** Largest scale over the page's size in points. */
  maxScale: number;
}

export function pageScale(widthPt: number, heightPt: number, { maxWidth, maxScale }: PictureSize): number {
  if (!(widthPt > 0) || !(heightPt > 0)) return 1;
  return Math.min(maxScale, maxWidth / widthPt, PICTURE_LIMIT_PX / Math.max(widthPt, heightPt));
}
