// Pictures of a PDF's first pages, drawn off the page's thread (see pdfPictures.worker.ts). Each
// call has a worker of its own, ended when the pictures are in, on a stop, or past the time limit.
import type { PictureSize } from './pictureScale';
import { PdfReadError, describePdfFailure } from './pdfText';
import type { PdfFailure } from './pdfEngine';

export interface PicturesRequest extends PictureSize {
  bytes: ArrayBuffer;
  /** How many pages, from the first, become pictures. */
  pages: number;
  /** JPEG quality, 0 to 1. */
  quality: number;
}

export type PicturesMessage =
  | { type: 'opened'; pages: number }
  | { type: 'page'; page: number; picture: string | null }
  | { type: 'done' }
  | { type: 'failed'; failure: PdfFailure };

export interface PdfPictures {
  /** The document's page count. */
  pages: number;
  /** Data URLs of the pages drawn, in page order. */
  pictures: string[];
  /** Pages that should have become pictures but could not be drawn. */
  undrawn: number[];
  /** Set when the time limit ended the drawing early. */
  timedOut: boolean;
}

export interface PicturesOptions extends Partial<PictureSize> {
  pages?: number;
  quality?: number;
  signal?: AbortSignal;
  /** Gives up on the pages not yet drawn after this long; the ones drawn are kept. */
  timeLimitMs?: number;
  /** Told of each page as it is drawn (null when it could not be). */
  onPage?(page: number, picture: string | null): void;
}

export type PicturesWorkerFactory = () => Worker;
export const defaultPicturesWorker: PicturesWorkerFactory = () => new Worker(new URL('./pdfPictures.worker.ts', import.meta.url), { type: 'module', name: 'pdf-pictures' });

/** Whether this place can draw pages off the page's thread (not in Node, not without OffscreenCanvas). */
export function canDrawPdfPictures(): boolean {
  return typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined' && typeof window !== 'undefined';
}

const isOurs = (data: unknown): data is PicturesMessage =>
  !!data && typeof data === 'object' && ['opened', 'page', 'done', 'failed'].includes(String((data as { type?: unknown }).type));

export function drawPdfPictures(bytes: Uint8Array, options: PicturesOptions = {}, factory: PicturesWorkerFactory = defaultPicturesWorker): Promise<PdfPictures> {
  const { pages: wanted = 3, maxWidth = 1400, maxScale = 2, quality = 0.82, signal, timeLimitMs = 60_000, onPage } = options;
  if (signal?.aborted) return Promise.reject(new PdfReadError('stopped', describePdfFailure('stopped')));
  return new Promise((resolve, reject) => {
    const worker = factory();
    const result: PdfPictures = { pages: 0, pictures: [], undrawn: [], timedOut: false };
    let settled = false;
    const finish = (error?: PdfReadError) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      signal?.removeEventListener('abort', onAbort);
      worker.terminate();
      if (error) reject(error);
      else resolve(result);
    };
    const onAbort = () => finish(new PdfReadError('stopped', describePdfFailure('stopped')));
    const timer = setTimeout(() => {
      result.timedOut = true;
      const drawnOrFailed = result.pictures.length + result.undrawn.length;
      for (let n = drawnOrFailed + 1; n <= Math.min(result.pages, wanted); n++) result.undrawn.push(n);
      finish();
    }, timeLimitMs);
    signal?.addEventListener('abort', onAbort, { once: true });
    worker.onmessage = (event: MessageEvent<unknown>) => {
      // pdf.js's own messages travel on the same port; only ours count here.
      const message = event.data;
      if (!isOurs(message) || settled) return;
      switch (message.type) {
        case 'opened':
          result.pages = message.pages;
          return;
        case 'page':
          if (message.picture) result.pictures.push(message.picture);
          else result.undrawn.push(message.page);
          onPage?.(message.page, message.picture);
          return;
        case 'done':
          finish();
          return;
        case 'failed':
          finish(new PdfReadError(message.failure, describePdfFailure(message.failure)));
          return;
      }
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      finish(new PdfReadError('unopened', describePdfFailure('unopened')));
    };
    const copy = bytes.slice().buffer;
    const request: PicturesRequest = { bytes: copy, pages: wanted, maxWidth, maxScale, quality };
    worker.postMessage(request, [copy]);
  });
}
