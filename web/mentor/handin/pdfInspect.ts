// The slower looks inside a PDF, after the basic pass: which fonts are embedded, then every
// picture's pixels and placement, page by page, for its effective resolution. Both walk pdf.js's
// operator lists in its worker; the page thread only follows the drawing state.
import { loadPdfJs, openPdf, type PdfDocument } from '../../documents';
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

/** "ABCDEF+Garamond-Bold" → "Garamond-Bold": the prefix only marks a subset. */
export const fontName = (name: string) => name.replace(/^[A-Z]{6}\+/, '');

type Matrix = [number, number, number, number, number, number];
const IDENTITY: Matrix = [1, 0, 0, 1, 0, 0];
const multiply = (m: Matrix, n: Matrix): Matrix => [
  n[0] * m[0] + n[1] * m[2], n[0] * m[1] + n[1] * m[3],
  n[2] * m[0] + n[3] * m[2], n[2] * m[1] + n[3] * m[3],
  n[4] * m[0] + n[5] * m[2] + m[4], n[4] * m[1] + n[5] * m[3] + m[5],
];

async function eachPage(doc: PdfDocument, last: number, signal: AbortSignal, onProgress: Progress, visit: (n: number, ops: { fnArray: number[]; argsArray: unknown[][] }, page: Awaited<ReturnType<PdfDocument['getPage']>>) => void) {
  for (let n = 1; n <= last; n++) {
    if (signal.aborted) throw new Stopped();
    const page = await doc.getPage(n);
    try {
      const ops = await page.getOperatorList();
      visit(n, ops as unknown as { fnArray: number[]; argsArray: unknown[][] }, page);
    } finally {
      page.cleanup();
    }
    onProgress(n, last);
  }
}

/** Every font the pages use, with whether its file is inside the PDF. Images are not decoded. */
export async function readPdfFonts(bytes: Uint8Array, signal: AbortSignal, onProgress: Progress = () => {}): Promise<PdfFont[]> {
  const { pdfjs } = await loadPdfJs();
  const { doc, destroy } = await openPdf(bytes, { maxImageSize: 0, ignoreErrors: true });
  const stop = () => destroy();
  signal.addEventListener('abort', stop, { once: true });
  try {
    const fonts = new Map<string, PdfFont>();
    await eachPage(doc, doc.numPages, signal, onProgress, (_n, ops, page) => {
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
    destroy();
  }
}

/** Every picture on the first pages with its effective resolution as placed on the page. */
export async function readPdfPictures(bytes: Uint8Array, signal: AbortSignal, onProgress: Progress = () => {}): Promise<{ pictures: PdfPicture[]; pagesRead: number }> {
  const { pdfjs } = await loadPdfJs();
  const OPS = pdfjs.OPS;
  const { doc, destroy } = await openPdf(bytes, { ignoreErrors: true });
  const stop = () => destroy();
  signal.addEventListener('abort', stop, { once: true });
  try {
    const pictures: PdfPicture[] = [];
    const last = Math.min(doc.numPages, MEASURED_PAGES);
    await eachPage(doc, last, signal, onProgress, (n, ops) => {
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
    destroy();
  }
}
