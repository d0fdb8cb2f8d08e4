// Live text and page count of a PDF, page by page, for attachments and brief recognition.
import { openPdf, pdfFailureOf, type PdfDocument, type PdfFailure, type PdfThread } from './pdfEngine';

export interface PdfText {
  pages: number;
  /** Text of each page read, in order; an empty string for a page without live text. */
  pageTexts: string[];
  thread: PdfThread;
}

export class PdfReadError extends Error {
  constructor(
    readonly failure: PdfFailure | 'stopped',
    message: string,
  ) {
    super(message);
    this.name = 'PdfReadError';
  }
}

const FAILURE_WORDS: Record<PdfFailure | 'stopped', string> = {
  password: 'it is protected with a password',
  damaged: 'it is damaged or not a complete PDF',
  unopened: 'it could not be opened',
  stopped: 'the reading was stopped',
};

interface TextItemLike {
  str?: unknown;
  hasEOL?: unknown;
}

/** One page's text: items joined, a line break after items that end a line. */
export function joinTextItems(items: readonly TextItemLike[]): string {
  let out = '';
  for (const item of items) {
    if (typeof item.str === 'string') out += item.str;
    if (item.hasEOL === true) out += '\n';
  }
  return out.replace(/[ \t]+\n/g, '\n').trim();
}

export async function pageText(doc: PdfDocument, pageNumber: number): Promise<string> {
  const page = await doc.getPage(pageNumber);
  try {
    // Read with a reader: pdf.js's getTextContent iterates the stream with `for await`, which the
    // window's WebKit does not offer on streams, so every page would read as empty there.
    const reader = page.streamTextContent().getReader();
    const items: TextItemLike[] = [];
    for (;;) {
      const { value, done } = await reader.read();
      if (done) break;
      items.push(...((value as { items?: TextItemLike[] } | undefined)?.items ?? []));
    }
    return joinTextItems(items);
  } finally {
    page.cleanup();
  }
}

function throwIfStopped(signal?: AbortSignal) {
  if (signal?.aborted) throw new PdfReadError('stopped', FAILURE_WORDS.stopped);
}

/**
 * Reads the text of the first `maxPages` pages. Fails with a PdfReadError the caller can word.
 * With `giveBytes` the bytes move to pdf.js uncopied and are left empty.
 */
export async function readPdfText(bytes: Uint8Array, { maxPages = 20, signal, giveBytes = false }: { maxPages?: number; signal?: AbortSignal; giveBytes?: boolean } = {}): Promise<PdfText> {
  throwIfStopped(signal);
  let opened;
  try {
    opened = await openPdf(bytes, { maxImageSize: 0, ignoreErrors: true, giveBytes });
  } catch (error) {
    const failure = pdfFailureOf(error);
    throw new PdfReadError(failure, FAILURE_WORDS[failure]);
  }
  const { doc, thread, destroy } = opened;
  const stop = () => destroy();
  signal?.addEventListener('abort', stop, { once: true });
  try {
    const pageTexts: string[] = [];
    const last = Math.min(doc.numPages, maxPages);
    for (let n = 1; n <= last; n++) {
      throwIfStopped(signal);
      // A page that cannot be read counts as a page without text; the others still count.
      pageTexts.push(await pageText(doc, n).catch(() => ''));
    }
    throwIfStopped(signal);
    return { pages: doc.numPages, pageTexts, thread };
  } finally {
    signal?.removeEventListener('abort', stop);
    destroy();
  }
}

export function describePdfFailure(failure: PdfFailure | 'stopped'): string {
  return FAILURE_WORDS[failure];
}
