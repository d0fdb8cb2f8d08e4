// Loads pdf.js on first use and gives every PDF read in the page one worker of its own, served from
// the page's own origin. The content policy admits only the app's scripts, so pdf.js must never
// build functions from PDF data (`isEvalSupported: false`) and its worker is an asset of the build.
import type * as PdfJs from 'pdfjs-dist';
import { copyInSlices } from './copyBytes';

export type PdfJsModule = typeof PdfJs;
export type PdfDocument = PdfJs.PDFDocumentProxy;

/** Where pdf.js does its parsing: a real worker thread, or the page's own thread as a fallback. */
export type PdfThread = 'worker' | 'main';

interface Loaded {
  pdfjs: PdfJsModule;
  /** The worker script's address, in a browser; null where pdf.js runs in this thread (tests). */
  workerUrl: string | null;
}

let loading: Promise<Loaded> | null = null;

function isBrowser(): boolean {
  return typeof window !== 'undefined' && typeof Worker !== 'undefined';
}

async function load(): Promise<Loaded> {
  const pdfjs = await import('pdfjs-dist');
  if (!isBrowser()) return { pdfjs, workerUrl: null };
  const { default: workerUrl } = await import('pdfjs-dist/build/pdf.worker.min.mjs?url');
  pdfjs.GlobalWorkerOptions.workerSrc = workerUrl;
  return { pdfjs, workerUrl };
}

export function loadPdfJs(): Promise<Loaded> {
  loading ??= load().catch((error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

/**
 * A worker for one document, from a port we create ourselves: pdf.js would otherwise fall back to
 * the main thread without a word when a worker cannot start, and one worker shared by documents
 * refuses a new document while the last one is being closed.
 */
function workerFor(pdfjs: PdfJsModule, workerUrl: string | null): { worker?: InstanceType<PdfJsModule['PDFWorker']>; thread: PdfThread; end(): void } {
  if (!workerUrl) return { thread: 'main', end() {} };
  try {
    const port = new Worker(workerUrl, { type: 'module', name: 'pdf' });
    // The declared type of `port` is narrower than what pdf.js accepts: a Worker is its documented use.
    const worker = new pdfjs.PDFWorker({ port: port as never });
    return {
      worker,
      thread: 'worker',
      end() {
        worker.destroy();
        port.terminate();
      },
    };
  } catch {
    return { thread: 'main', end() {} };
  }
}

export interface OpenOptions {
  /** Skip decoding pictures (0) when only text, boxes or fonts are wanted. */
  maxImageSize?: number;
  /** Keep going past broken objects instead of failing the whole page. */
  ignoreErrors?: boolean;
  /**
   * The caller gives its bytes away: their buffer moves to pdf.js's worker and is left empty here,
   * so nothing is copied. Without it pdf.js gets a copy and the caller keeps its bytes.
   */
  giveBytes?: boolean;
}

export interface OpenedPdf {
  doc: PdfDocument;
  thread: PdfThread;
  /** Ends the document and its worker; any read still waiting on it fails. Safe to call twice. */
  destroy(): void;
}

/** Bytes pdf.js can take whole: it copies any view on part of a buffer at once, holding the page. */
const wholeBuffer = (bytes: Uint8Array) => bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;

/**
 * Opens a PDF from bytes. pdf.js moves its input to the worker, so bytes the caller keeps are
 * copied first, in slices so a large file never holds the page.
 */
export async function openPdf(bytes: Uint8Array, options: OpenOptions = {}): Promise<OpenedPdf> {
  const { pdfjs, workerUrl } = await loadPdfJs();
  const data = options.giveBytes && wholeBuffer(bytes) ? bytes : await copyInSlices(bytes);
  const { worker, thread, end } = workerFor(pdfjs, workerUrl);
  const task = pdfjs.getDocument({
    ...(worker ? { worker } : {}),
    data,
    isEvalSupported: false,
    // No font data is fetched: a standard font the file leaves out must read as missing.
    useSystemFonts: false,
    disableFontFace: true,
    stopAtErrors: false,
    ...(options.maxImageSize !== undefined ? { maxImageSize: options.maxImageSize } : {}),
    ...(options.ignoreErrors !== undefined ? { ignoreErrors: options.ignoreErrors } : {}),
    verbosity: 0,
  });
  let destroyed = false;
  const destroy = () => {
    if (destroyed) return;
    destroyed = true;
    void task.destroy().catch(() => {}).finally(end);
  };
  try {
    const doc = await task.promise;
    return { doc, thread, destroy };
  } catch (error) {
    destroy();
    throw error;
  }
}

export type PdfFailure = 'password' | 'damaged' | 'unopened';

/** Sorts a pdf.js failure into what the user is told. */
export function pdfFailureOf(error: unknown): PdfFailure {
  const name = error && typeof error === 'object' && 'name' in error ? String((error as { name: unknown }).name) : '';
  if (name === 'PasswordException') return 'password';
  if (name === 'InvalidPDFException') return 'damaged';
  return 'unopened';
}
