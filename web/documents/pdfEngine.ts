// Loads pdf.js on first use and gives every PDF read in the page one worker of its own, served from
// the page's own origin. The content policy admits only the app's scripts, so pdf.js must never
// build functions from PDF data (`isEvalSupported: false`) and its worker is an asset of the build.
import type * as PdfJs from 'pdfjs-dist';

export type PdfJsModule = typeof PdfJs;
export type PdfDocument = PdfJs.PDFDocumentProxy;

/** Where pdf.js does its parsing: a real worker thread, or the page's own thread as a fallback. */
export type PdfThread = 'worker' | 'main';

interface Loaded {
  pdfjs: PdfJsModule;
  thread: PdfThread;
}

let loading: Promise<Loaded> | null = null;

function isBrowser(): boolean {
  return typeof window !== 'undefined' && typeof Worker !== 'undefined';
}

async function load(): Promise<Loaded> {
  const pdfjs = await import('pdfjs-dist');
  if (!isBrowser()) return { pdfjs, thread: 'main' };
  const { default: workerUrl } = await import('pdfjs-dist/build/pdf.worker.min.mjs?url');
  pdfjs.GlobalWorkerOptions.workerSrc = workerUrl;
  try {
    // A port we create ourselves: pdf.js would otherwise fall back to the main thread without a
    // word when the worker cannot start, and the page could not say where the reading ran.
    pdfjs.GlobalWorkerOptions.workerPort = new Worker(workerUrl, { type: 'module', name: 'pdf' });
    return { pdfjs, thread: 'worker' };
  } catch {
    return { pdfjs, thread: 'main' };
  }
}

export function loadPdfJs(): Promise<Loaded> {
  loading ??= load().catch((error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

export interface OpenOptions {
  /** Skip decoding pictures (0) when only text, boxes or fonts are wanted. */
  maxImageSize?: number;
  /** Keep going past broken objects instead of failing the whole page. */
  ignoreErrors?: boolean;
}

/** Opens a PDF from bytes. The bytes are copied: pdf.js hands its input to the worker. */
export async function openPdf(bytes: Uint8Array, options: OpenOptions = {}): Promise<{ doc: PdfDocument; thread: PdfThread; destroy(): void }> {
  const { pdfjs, thread } = await loadPdfJs();
  const task = pdfjs.getDocument({
    data: bytes.slice(),
    isEvalSupported: false,
    // No font data is fetched: a standard font the file leaves out must read as missing.
    useSystemFonts: false,
    disableFontFace: true,
    stopAtErrors: false,
    ...(options.maxImageSize !== undefined ? { maxImageSize: options.maxImageSize } : {}),
    ...(options.ignoreErrors !== undefined ? { ignoreErrors: options.ignoreErrors } : {}),
    verbosity: 0,
  });
  const destroy = () => {
    void task.destroy().catch(() => {});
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
