// Draws the first pages of a PDF as JPEG pictures, entirely in this worker: pdf.js parses here
// (its worker half runs in this same thread) and paints into OffscreenCanvas, so a heavy page
// never holds up the window. Each picture is posted as soon as it is made.
import * as pdfjs from 'pdfjs-dist';
import { WorkerMessageHandler } from 'pdfjs-dist/build/pdf.worker.min.mjs';
import type { PicturesRequest, PicturesMessage } from './pdfPictures';
import { pageScale } from './pictureScale';

const scope = self as unknown as { postMessage(message: PicturesMessage): void; onmessage: ((event: MessageEvent<PicturesRequest>) => void) | null };

// pdf.js looks here for its parsing half before it tries to start a worker of its own.
(globalThis as { pdfjsWorker?: unknown }).pdfjsWorker = { WorkerMessageHandler };

interface CanvasAndContext {
  canvas: OffscreenCanvas | null;
  context: OffscreenCanvasRenderingContext2D | null;
}

/** pdf.js's scratch canvases, made without a document. */
class OffscreenCanvasFactory {
  create(width: number, height: number): CanvasAndContext {
    if (width <= 0 || height <= 0) throw new Error('Invalid canvas size');
    const canvas = new OffscreenCanvas(width, height);
    return { canvas, context: canvas.getContext('2d', { willReadFrequently: true }) };
  }
  reset(entry: CanvasAndContext, width: number, height: number) {
    if (!entry.canvas) throw new Error('Canvas is not specified');
    entry.canvas.width = width;
    entry.canvas.height = height;
  }
  destroy(entry: CanvasAndContext) {
    if (entry.canvas) entry.canvas.width = entry.canvas.height = 0;
    entry.canvas = null;
    entry.context = null;
  }
}

/** SVG filters need a document; without one, pages are drawn without them. */
class NoFilterFactory {
  addFilter() {
    return 'none';
  }
  addHCMFilter() {
    return 'none';
  }
  addAlphaFilter() {
    return 'none';
  }
  addLuminosityFilter() {
    return 'none';
  }
  addHighlightHCMFilter() {
    return 'none';
  }
  destroy() {}
}

function dataUrlOf(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('the picture could not be read back'));
    reader.readAsDataURL(blob);
  });
}

function failureOf(error: unknown): 'password' | 'damaged' | 'unopened' {
  const name = error && typeof error === 'object' && 'name' in error ? String((error as { name: unknown }).name) : '';
  if (name === 'PasswordException') return 'password';
  if (name === 'InvalidPDFException') return 'damaged';
  return 'unopened';
}

async function draw(request: PicturesRequest) {
  const task = pdfjs.getDocument({
    data: new Uint8Array(request.bytes),
    isEvalSupported: false,
    useSystemFonts: false,
    disableFontFace: true,
    stopAtErrors: false,
    verbosity: 0,
    CanvasFactory: OffscreenCanvasFactory,
    FilterFactory: NoFilterFactory,
  } as Parameters<typeof pdfjs.getDocument>[0]);
  let doc;
  try {
    doc = await task.promise;
  } catch (error) {
    scope.postMessage({ type: 'failed', failure: failureOf(error) });
    return;
  }
  scope.postMessage({ type: 'opened', pages: doc.numPages });
  const last = Math.min(doc.numPages, request.pages);
  for (let n = 1; n <= last; n++) {
    let picture: string | null = null;
    try {
      const page = await doc.getPage(n);
      const base = page.getViewport({ scale: 1 });
      const viewport = page.getViewport({ scale: pageScale(base.width, base.height, request) });
      const width = Math.max(1, Math.floor(viewport.width));
      const height = Math.max(1, Math.floor(viewport.height));
      const canvas = new OffscreenCanvas(width, height);
      const context = canvas.getContext('2d');
      if (context) {
        context.fillStyle = '#ffffff';
        context.fillRect(0, 0, width, height);
        await page.render({ canvas: canvas as unknown as HTMLCanvasElement, canvasContext: context as unknown as CanvasRenderingContext2D, viewport, background: '#ffffff' }).promise;
        const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: request.quality });
        // An empty encode (a canvas past the browser's limits) is no picture at all.
        if (blob.size > 0) picture = await dataUrlOf(blob);
      }
      page.cleanup();
    } catch {
      picture = null;
    }
    scope.postMessage({ type: 'page', page: n, picture });
  }
  scope.postMessage({ type: 'done' });
  await task.destroy();
}

scope.onmessage = (event) => {
  void draw(event.data).catch(() => scope.postMessage({ type: 'failed', failure: 'unopened' }));
};
