// What every composition draws from: plain data that crosses into a worker as it is, and the few
// drawing steps the three share.
import { fontText, PALETTE, setFont, setTracking, type Ctx } from './canvas';
import type { CarriedAxis, DroppedAxis } from './summary';

export type CompositionKind = 'poster' | 'spread' | 'screen';

export const COMPOSITION_KINDS: readonly CompositionKind[] = ['poster', 'spread', 'screen'];

export const COMPOSITION_SIZE = { width: 1080, height: 1350 } as const;

/** The picked face as the canvas names it, after the readiness check and the axis plan. */
export interface CompositionFace {
  families: string[];
  weight?: number;
  stretch?: string;
  carried: CarriedAxis[];
  notCarried: DroppedAxis[];
}

export interface CompositionInput {
  family: string;
  style: string;
  recipe: { tracking?: number; leading?: number };
  headline?: string;
  caption?: string;
  issue: string;
  /** Today as the phone shows it ("Tuesday, December 15"), fixed by the caller. */
  today: string;
  face: CompositionFace;
}

export const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** The canvas font text of the picked face at a size. */
export function faceFont(face: CompositionFace, size: number, italic = false): string {
  return fontText({ italic, weight: face.weight, stretch: face.stretch, size, families: face.families });
}

/** A measure in the picked face with the given tracking, for fitting and wrapping. */
export function faceMeasure(ctx: Ctx, face: CompositionFace, tracking: number, italic = false) {
  return (text: string, size: number) => {
    setFont(ctx, faceFont(face, size, italic));
    setTracking(ctx, tracking, size);
    return ctx.measureText(text).width;
  };
}

/**
 * Draws fitted lines from the top of a box: baselines at 0.78 of each line height, and the last
 * line's final full stop in coral when asked.
 */
export function drawLines(
  ctx: Ctx,
  lines: readonly string[],
  at: { x: number; y: number; size: number; leading: number; align?: 'left' | 'center' | 'right'; coralStop?: boolean; color?: string },
): number {
  const lineHeight = at.size * at.leading;
  ctx.textBaseline = 'alphabetic';
  lines.forEach((line, i) => {
    const y = at.y + i * lineHeight + lineHeight * 0.78;
    const stop = at.coralStop && i === lines.length - 1 && line.endsWith('.');
    const body = stop ? line.slice(0, -1) : line;
    const full = ctx.measureText(line).width;
    const left = at.align === 'center' ? at.x - full / 2 : at.align === 'right' ? at.x - full : at.x;
    ctx.textAlign = 'left';
    ctx.fillStyle = at.color ?? PALETTE.ink;
    ctx.fillText(body, left, y);
    if (stop) {
      ctx.fillStyle = PALETTE.coral;
      ctx.fillText('.', left + ctx.measureText(body).width, y);
    }
  });
  return lines.length * lineHeight;
}

export function roundedRect(ctx: Ctx, x: number, y: number, w: number, h: number, r: number): void {
  const radius = Math.min(r, w / 2, h / 2);
  ctx.beginPath();
  ctx.moveTo(x + radius, y);
  ctx.arcTo(x + w, y, x + w, y + h, radius);
  ctx.arcTo(x + w, y + h, x, y + h, radius);
  ctx.arcTo(x, y + h, x, y, radius);
  ctx.arcTo(x, y, x + w, y, radius);
  ctx.closePath();
}
