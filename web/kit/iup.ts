// Interpolation of untouched points: a tuple that lists only some points of a simple glyph moves
// the other points of each contour by interpolating between the nearest touched neighbours.

/**
 * Fills `out` (one delta per outline point, one axis at a time) from the deltas of the touched
 * points. `coords` are the original coordinates on the same axis.
 */
export function interpolateUntouched(
  coords: number[],
  endPts: number[],
  touched: boolean[],
  deltas: number[],
): number[] {
  const out = deltas.slice();
  let contourStart = 0;
  for (const end of endPts) {
    const touchedIdx: number[] = [];
    for (let i = contourStart; i <= end; i++) if (touched[i]) touchedIdx.push(i);
    if (touchedIdx.length === 1) {
      const d = deltas[touchedIdx[0]];
      for (let i = contourStart; i <= end; i++) out[i] = d;
    } else if (touchedIdx.length > 1) {
      for (let k = 0; k < touchedIdx.length; k++) {
        const a = touchedIdx[k];
        const b = touchedIdx[(k + 1) % touchedIdx.length];
        // Walk the untouched run after `a` up to `b`, wrapping around the contour.
        for (let i = a === end ? contourStart : a + 1; i !== b; i = i === end ? contourStart : i + 1) {
          out[i] = interpolate(coords[i], coords[a], deltas[a], coords[b], deltas[b]);
        }
      }
    }
    contourStart = end + 1;
  }
  return out;
}

function interpolate(x: number, x1: number, d1: number, x2: number, d2: number): number {
  if (x1 === x2) return d1 === d2 ? d1 : 0;
  if (x1 > x2) [x1, d1, x2, d2] = [x2, d2, x1, d1];
  if (x <= x1) return d1;
  if (x >= x2) return d2;
  return d1 + ((x - x1) * (d2 - d1)) / (x2 - x1);
}
