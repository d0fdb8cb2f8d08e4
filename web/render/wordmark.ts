// The wordmark as a PNG: 2400 × 600 logical pixels, the text centred, cut out or on paper.
import type { UiFont } from '../library/uiFont';
import { canvasScale, createCanvas, fontText, PALETTE, setFont, setTracking, toPng } from './canvas';
import { readyFace } from './faces';
import { wordmarkFileName } from './names';
import type { DroppedAxis } from './summary';

export const WORDMARK_SIZE = { width: 2400, height: 600 } as const;

export interface WordmarkRequest {
  font: UiFont;
  text: string;
  tracking?: number;
  axes?: Record<string, number>;
  italic?: boolean;
  transparent?: boolean;
  color?: string;
  renderScale?: number;
}

/** The size at which the text fits the width less 5% on each side, starting at 70% of the height. */
export function fittedSize(measureAt: (size: number) => number, width: number, height: number): number {
  const start = Math.round(height * 0.7);
  const room = width * 0.9;
  const w = measureAt(start);
  return w > room ? Math.round((start * room) / w) : start;
}

export async function renderWordmarkExport(r: WordmarkRequest): Promise<{ blob: Blob; notCarried: DroppedAxis[] }> {
  const { families, plan } = await readyFace(r.font, r.axes);
  const scale = r.renderScale ?? canvasScale();
  const { width, height } = WORDMARK_SIZE;
  const { canvas, ctx } = createCanvas(width, height, scale);
  if (r.transparent === false) {
    ctx.fillStyle = PALETTE.paper;
    ctx.fillRect(0, 0, width, height);
  }
  const font = (size: number) => fontText({ italic: r.italic ?? true, weight: plan.weight, stretch: plan.stretch, size, families });
  const tracking = Number((r.tracking ?? 0).toFixed(3));
  const size = fittedSize(
    (s) => {
      setFont(ctx, font(s));
      setTracking(ctx, tracking, s);
      return ctx.measureText(r.text).width;
    },
    width,
    height,
  );
  setFont(ctx, font(size));
  setTracking(ctx, tracking, size);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillStyle = r.color ?? PALETTE.ink;
  ctx.fillText(r.text, width / 2, height / 2);
  return { blob: await toPng(canvas), notCarried: plan.notCarried };
}

export async function downloadWordmark(
  r: WordmarkRequest,
  download: (blob: Blob, filename: string) => void,
): Promise<{ filename: string; notCarried: DroppedAxis[] }> {
  const { blob, notCarried } = await renderWordmarkExport(r);
  const filename = wordmarkFileName(r.font.family, r.text, r.transparent ?? true);
  download(blob, filename);
  return { filename, notCarried };
}
