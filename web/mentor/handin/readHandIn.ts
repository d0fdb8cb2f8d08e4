// Reads a dropped file into the facts the hand-in checks judge. The bytes stay in this window.
// Every read ends in facts (a problem is a fact too): never a throw, never a hang.
import { openPdf, pageText, pdfFailureOf, type PdfDocument, type PdfThread } from '../../documents';
import { kindOf, type FileKind } from './kinds';
import { readJpeg, readPng, type Resolution } from './pictures';

export const TOO_BIG_BYTES = 300 * 1024 * 1024;
export const HEAD_BYTES = 4096;
export const MEASURED_PAGES = 200;
const BASIC_PASS_MS = 60_000;

export type FileProblem = 'too_big' | 'unread' | 'unopened' | 'password' | 'damaged';

export interface PageSize {
  widthIn: number;
  heightIn: number;
}

export interface FileFacts {
  name: string;
  size: number;
  kind: FileKind;
  problem?: FileProblem;
  pages?: number;
  pageSizes?: PageSize[];
  firstText?: string;
  widthPx?: number;
  heightPx?: number;
  dpi?: Resolution;
  dpiConflict?: Resolution;
  /** Where pdf.js read the file: its own worker, or the page's thread. */
  thread?: PdfThread;
  /** PDFs, read after the basic pass: each font and whether it is embedded. */
  fonts?: { name: string; embedded: boolean }[];
  /** PDFs for print, read last: pictures with their effective resolution, and pages looked at. */
  pictures?: { page: number; widthPx: number; heightPx: number; ppi: number }[];
  picturePages?: number;
}

export class Stopped extends Error {
  constructor() {
    super('stopped');
    this.name = 'Stopped';
  }
}

/** A page's size in inches as a viewer shows it: view box × user unit, turned with the page. */
export function pageSizeOf(view: readonly number[], userUnit: number, rotate: number): PageSize {
  const unit = Number.isFinite(userUnit) && userUnit > 0 ? userUnit : 1;
  const w = (Math.abs(view[2] - view[0]) * unit) / 72;
  const h = (Math.abs(view[3] - view[1]) * unit) / 72;
  const turned = ((rotate % 360) + 360) % 180 === 90;
  return turned ? { widthIn: h, heightIn: w } : { widthIn: w, heightIn: h };
}

async function measure(doc: PdfDocument, signal: AbortSignal): Promise<{ pageSizes: PageSize[]; firstText: string }> {
  const pageSizes: PageSize[] = [];
  const last = Math.min(doc.numPages, MEASURED_PAGES);
  for (let n = 1; n <= last; n++) {
    if (signal.aborted) throw new Stopped();
    const page = await doc.getPage(n);
    pageSizes.push(pageSizeOf(page.view, page.userUnit, page.rotate));
  }
  let firstText = '';
  for (let n = 1; n <= Math.min(2, doc.numPages); n++) {
    firstText += ` ${await pageText(doc, n).catch(() => '')}`;
  }
  return { pageSizes, firstText: firstText.replace(/\s+/g, ' ').trim().slice(0, 6000) };
}

function deadline<T>(work: Promise<T>, signal: AbortSignal, ms: number): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('timeout')), ms);
    const stop = () => reject(new Stopped());
    signal.addEventListener('abort', stop, { once: true });
    work.then(resolve, reject).finally(() => {
      clearTimeout(timer);
      signal.removeEventListener('abort', stop);
    });
  });
}

async function readPdf(bytes: Uint8Array, facts: FileFacts, signal: AbortSignal): Promise<FileFacts> {
  let destroy = () => {};
  try {
    return await deadline(
      (async () => {
        const opened = await openPdf(bytes, { maxImageSize: 0, ignoreErrors: true });
        destroy = opened.destroy;
        if (signal.aborted) throw new Stopped();
        const { pageSizes, firstText } = await measure(opened.doc, signal);
        return { ...facts, pages: opened.doc.numPages, pageSizes, firstText, thread: opened.thread };
      })(),
      signal,
      BASIC_PASS_MS,
    );
  } catch (error) {
    if (error instanceof Stopped) throw error;
    const failure = pdfFailureOf(error);
    return { ...facts, problem: failure === 'password' ? 'password' : failure === 'damaged' ? 'damaged' : 'unopened' };
  } finally {
    destroy();
  }
}

/** Reads a dropped file. Throws only `Stopped`, when the student pressed Stop. */
export async function readHandIn(file: Blob, name: string, signal: AbortSignal = new AbortController().signal): Promise<FileFacts> {
  const size = file.size;
  const facts: FileFacts = { name, size, kind: 'other' };
  if (size > TOO_BIG_BYTES) {
    // Only the head is read: enough to tell the kind, and nothing the window cannot hold.
    try {
      const head = new Uint8Array(await file.slice(0, HEAD_BYTES).arrayBuffer());
      return { ...facts, kind: kindOf(head, name, size), problem: 'too_big' };
    } catch {
      return { ...facts, problem: 'too_big' };
    }
  }
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    return { ...facts, problem: 'unread' };
  }
  if (signal.aborted) throw new Stopped();
  const kind = kindOf(bytes, name, size);
  const known = { ...facts, kind };
  if (kind === 'pdf') return readPdf(bytes, known, signal);
  if (kind === 'jpeg') return { ...known, ...readJpeg(bytes) };
  if (kind === 'png') return { ...known, ...readPng(bytes) };
  return known;
}
