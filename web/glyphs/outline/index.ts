/**
 * The glyph geometry kernel: pen strokes to filled outlines and outlines to font contours.
 *
 * - `outlineStroke(stroke, unsheared?)` → filled polygons of one stroke (outers positive, holes
 *   negative in the y-down work area); `offsetPolyline(points, options)` does the pen work.
 * - `needsGeneralOutliner(stroke)` → whether a stroke needs more than a plain round pen.
 * - `flattenContours(contours, steps?)` → polygons of Bézier contours.
 * - `fitContours(polygons, tolerance?)` → editable Bézier contours within the tolerance.
 * - `toQuadratic(contours, map, tolerance, outerClockwise)` → TrueType quadratic contours.
 * - `clipPolygon`, `shearPolygon`, `orient`, `signedArea`: the flat cut, the slant and winding.
 * - `unionPolygons(polygons)` → the same ink as non-overlapping contours.
 * Pure and synchronous: no DOM, storage or network.
 */

export { outlineStroke, needsGeneralOutliner } from './stroke';
export { offsetPolyline, type OffsetOptions } from './offset';
export { flattenContours, segmentCubic, segmentPoint, cubicAt } from './flatten';
export { fitContours } from './fit';
export { toQuadratic, type QuadContour, type QuadPoint, type PointMap } from './quadratic';
export { clipPolygon, shearPolygon, unshearPolygon } from './clip';
export { orient, signedArea, centroid, pointInPolygon, type Polygon } from './geometry';
export { outerBoundary, selfCrossings } from './boundary';
export { unionPolygons } from './union';
