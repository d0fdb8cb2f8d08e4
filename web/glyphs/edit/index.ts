/**
 * Node operations of the point editor, on a letter's list of Bézier contours (work-area units).
 *
 * - `moveNodes(contours, refs, dx, dy)` (`moveNode` for one), `moveHandle(contours, ref, side, to)`,
 *   `insertNode(contours, contour, segment, u)`, `deleteNodes(contours, refs)` (`deleteNode`),
 *   `toggleSmooth(contours, ref)` → a new list of contours; the input is never changed.
 * - `nearestPoint(contours, p)` → {contour, segment, parameter, distance} of the closest sampled
 *   outline point, or null.
 * Pure and synchronous: no DOM, storage or network.
 */

export { moveNode, moveNodes, moveHandle, insertNode, deleteNode, deleteNodes, toggleSmooth, nearestPoint } from './nodes';
export type { NodeRef, HandleSide, NearestPoint } from './nodes';
