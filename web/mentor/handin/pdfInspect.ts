// The slower looks inside a PDF, after the basic pass: which fonts are embedded (in the document
// the basic pass opened), then every picture's pixels and placement, page by page, for its
// effective resolution. Both walk pdf.js's operator lists in its worker; the page thread only
// follows the drawing state.
import { loadPdfJs, openPdf, type OpenedPdf, type PdfDocument } from '../../documents';
import { MEASURED_PAGES, Stopped } from './readHandIn';

export interface PdfFont {
  name: string;
  embedded: boolean;
}

export interface PdfPicture {
  page: number;
  widthPx: number;
  heightPx: number;
  /** Pixels per inch as placed: the lower of the two directions. */
  ppi: number;
}

export type Progress = (done: number, total: number) => void;

/**
 * A document the basic pass left open (its owner ends it), or bytes given away: they move to a
 * document of the pass's own, ended with the pass.
 */
export type PdfSource = OpenedPdf | Uint8Array;

/** The source's document, what ends it with the pass (nothing, for a borrowed one), and what ends it on Stop. */
async function opened(source: PdfSource, options: { maxImageSize?: number }): Promise<{ doc: PdfDocument; end(): void; destroy(): void }> {
  if (!ArrayBuffer.isView(source)) return { doc: source.doc, end() {}, destroy: source.destroy };
  const pdf = await openPdf(source, { ...options, ignoreErrors: true, giveBytes: true });
  return { doc: pdf.doc, end: pdf.destroy, destroy: pdf.destroy };
}

/** "ABCDEF+Garamond-Bold" → "Garamond-Bold": the prefix only marks a subset. */
export const fontName = (name: string) => name.replace(/^[A-Z]{6}\+/, '');

type Matrix = [number, number, number, number, number, number];
const IDENTITY: Matrix = [1, 0, 0, 1, 0, 0];
const multiply = (m: Matrix, n: Matrix): Matrix => [
  n[0] * m[0] + n[1] * m[2], n[0] * m[1] + n[1] * m[3],
  n[2] * m[0] + n[3] * m[2], n[2] * m[1] + n[3] * m[3],
  n[4] * m[0] + n[5] * m[2] + m[4], n[4] * m[1] + n[5] * m[3] + m[5],
];

type PdfPage = Awaited<ReturnType<PdfDocument['getPage']>>;
type Operators = { fnArray: number[]; argsArray: unknown[][] };

/**
 * Pages whose operator lists are asked for before the earlier ones are visited, so the worker never
 * waits on this thread: several for fonts, one for pictures, whose decoded pixels come along and
 * may weigh tens of megabytes a page.
 */
const FONT_PAGES_AHEAD = 4;
const PICTURE_PAGES_AHEAD = 1;

/** Visits each page's operator list in page order, with the next pages' lists already on their way. */
async function eachPage(doc: PdfDocument, last: number, ahead: number, signal: AbortSignal, onProgress: Progress, visit: (n: number, ops: Operators, page: PdfPage) => void) {
  const ask = (n: number) => {
    const read = doc.getPage(n).then(async (page) => {
      try {
        return { page, ops: (await page.getOperatorList()) as unknown as Operators };
      } catch (error) {
        page.cleanup();
        throw error;
      }
    });
    // A page asked for ahead may fail after the reading has ended: that is no unhandled failure.
    read.catch(() => {});
    return read;
  };
  const asked = new Map<number, ReturnType<typeof ask>>();
  for (let n = 1; n <= last; n++) {
    if (signal.aborted) throw new Stopped();
    for (let m = n; m <= Math.min(last, n + ahead); m++) if (!asked.has(m)) asked.set(m, ask(m));
    const { page, ops } = await asked.get(n)!;
    asked.delete(n);
    try {
      visit(n, ops, page);
    } finally {
      page.cleanup();
    }
    onProgress(n, last);
  }
}

/** Every font the pages use, with whether its file is inside the PDF. Images are not decoded. */
export async function readPdfFonts(source: PdfSource, signal: AbortSignal, onProgress: Progress = () => {}): Promise<PdfFont[]> {
  const { pdfjs } = await loadPdfJs();
  const { doc, end, destroy } = await opened(source, { maxImageSize: 0 });
  const stop = () => destroy();
  signal.addEventListener('abort', stop, { once: true });
  try {
    const fonts = new Map<string, PdfFont>();
    await eachPage(doc, doc.numPages, FONT_PAGES_AHEAD, signal, onProgress, (_n, ops, page) => {
      ops.fnArray.forEach((fn, i) => {
        if (fn !== pdfjs.OPS.setFont) return;
        const id = ops.argsArray[i]?.[0];
        if (typeof id !== 'string' || !page.commonObjs.has(id)) return;
        const font = page.commonObjs.get(id) as { name?: string; missingFile?: boolean; isType3Font?: boolean };
        const name = fontName(font.name ?? id);
        const embedded = font.isType3Font === true || font.missingFile !== true;
        const known = fonts.get(name);
        fonts.set(name, { name, embedded: embedded && (known?.embedded ?? true) });
      });
    });
    return [...fonts.values()];
  } finally {
    signal.removeEventListener('abort', stop);
    end();
  }
}

/**
 * Every picture on the first pages with its effective resolution as placed on the page. The
 * pictures are decoded, which the basic pass's document skips: the bytes move to a document of
 * this pass's own.
 */
export async function readPdfPictures(bytes: Uint8Array, signal: AbortSignal, onProgress: Progress = () => {}): Promise<{ pictures: PdfPicture[]; pagesRead: number }> {
  const { pdfjs } = await loadPdfJs();
  const OPS = pdfjs.OPS;
  const { doc, end, destroy } = await opened(bytes, {});
  const stop = () => destroy();
  signal.addEventListener('abort', stop, { once: true });
  try {
    const pictures: PdfPicture[] = [];
    const last = Math.min(doc.numPages, MEASURED_PAGES);
    await eachPage(doc, last, PICTURE_PAGES_AHEAD, signal, onProgress, (n, ops) => {
      let ctm: Matrix = IDENTITY;
      const stack: Matrix[] = [];
      const placed = (w: number, h: number, m: Matrix) => {
        const widthIn = Math.hypot(m[0], m[1]) / 72;
        const heightIn = Math.hypot(m[2], m[3]) / 72;
        if (!(w > 0 && h > 0 && widthIn > 0 && heightIn > 0)) return;
        pictures.push({ page: n, widthPx: w, heightPx: h, ppi: Math.round(Math.min(w / widthIn, h / heightIn)) });
      };
      ops.fnArray.forEach((fn, i) => {
        const args = ops.argsArray[i] ?? [];
        switch (fn) {
          case OPS.save: stack.push(ctm); break;
          case OPS.restore: ctm = stack.pop() ?? IDENTITY; break;
          case OPS.transform: ctm = multiply(ctm, args as unknown as Matrix); break;
          case OPS.paintFormXObjectBegin:
            stack.push(ctm);
            if (Array.isArray(args[0]) && args[0].length === 6) ctm = multiply(ctm, args[0] as Matrix);
            break;
          case OPS.paintFormXObjectEnd: ctm = stack.pop() ?? IDENTITY; break;
          case OPS.paintImageXObject: placed(Number(args[1]), Number(args[2]), ctm); break;
          case OPS.paintInlineImageXObject: {
            const img = args[0] as { width?: number; height?: number } | undefined;
            placed(Number(img?.width), Number(img?.height), ctm);
            break;
          }
          default:
        }
      });
    });
    return { pictures, pagesRead: last };
  } finally {
    signal.removeEventListener('abort', stop);
    end();
  }
}
