// Soundness checks of outlines: what a font needs from every contour we write.

import type { Vec } from '../types';
import { selfCrossings } from './boundary';
import { signedArea } from './geometry';

/** Problems of one polygon as words, empty when it is a finite, closed, simple ring. */
export function polygonProblems(polygon: readonly Vec[]): string[] {
  const problems: string[] = [];
  if (polygon.length < 3) problems.push(`only ${polygon.length} points`);
  if (polygon.some((p) => !Number.isFinite(p.x) || !Number.isFinite(p.y))) problems.push('a coordinate is not finite');
  else if (selfCrossings(polygon).length > 0) problems.push(`crosses itself ${selfCrossings(polygon).length} time(s)`);
  if (Math.abs(signedArea(polygon)) < 1e-12) problems.push('no area');
  return problems;
}
