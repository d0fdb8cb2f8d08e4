// Canvas plumbing shared by every image: the scale, a context, fonts that are known to be taken,
// PNG output and the download.
import { quoteFamily } from '../library/cssFamily';

export const PALETTE = {
  paper: '#f8f4ec',
  warmPaper: '#f1ebde',
  page: '#fbf9f3',
  edge: '#e8e1d1',
  ink: '#111111',
  softInk: '#1a1a1a',
  mute: '#898577',
  faint: '#c8c0ad',
  coral: '#ee4d3a',
} as const;

/** A 2D context on the page or in a worker: the images draw on either. */
export type Ctx = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

export const UI_FACE = '"Inter Tight", system-ui, sans-serif';
export const MONO_FACE = '"JetBrains Mono", ui-monospace, monospace';

/** The device pixel ratio, but at least 2. */
export function canvasScale(): number {
  return Math.max(2, typeof devicePixelRatio === 'number' ? devicePixelRatio : 1);
}

export function createCanvas(width: number, height: number, scale: number) {
  const canvas = document.createElement('canvas');
  canvas.width = Math.round(width * scale);
  canvas.height = Math.round(height * scale);
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('canvas 2d not supported');
  ctx.scale(scale, scale);
  return { canvas, ctx };
}

const SENTINEL = '7px monospace';

/**
 * Sets a font and checks the canvas took it: a value it cannot parse is ignored without a word
 * and the previous font stays, which would set the image in the wrong face.
 */
export function setFont(ctx: Ctx, value: string): void {
  ctx.font = SENTINEL;
  const sentinel = ctx.font;
  ctx.font = value;
  if (ctx.font === sentinel && value !== SENTINEL) throw new Error(`The canvas refused the font ${value}.`);
}

export interface FaceSpec {
  italic?: boolean;
  weight?: number;
  stretch?: string;
  size: number;
  /** Family names in order of preference, unquoted. */
  families: readonly string[];
}

export function fontText(f: FaceSpec): string {
  const parts: string[] = [];
  if (f.italic) parts.push('italic');
  if (f.weight !== undefined) parts.push(String(Math.round(f.weight)));
  if (f.stretch && f.stretch !== 'normal') parts.push(f.stretch);
  parts.push(`${f.size}px`);
  return `${parts.join(' ')} ${f.families.map(quoteFamily).join(', ')}`;
}

export function toPng(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('canvas.toBlob returned null'))), 'image/png'),
  );
}

/** Text with its letter spacing in em, where the canvas supports it (Chromium and WebKit do). */
export function setTracking(ctx: Ctx, trackingEm: number, size: number): void {
  const c = ctx as Ctx & { letterSpacing?: string };
  if ('letterSpacing' in c) c.letterSpacing = `${(trackingEm * size).toFixed(3)}px`;
}
