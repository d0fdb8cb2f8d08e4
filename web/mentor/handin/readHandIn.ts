// Reads a dropped file into the facts the hand-in checks judge. The bytes stay in this window.
// Every read ends in facts (a problem is a fact too): never a throw, never a hang.
import { openPdf, pdfFailureOf, type OpenedPdf, type PdfDocument, type PdfThread } from '../../documents';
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
  /** Documents attached to a question: the text of their first pages, to tell a brief from it. */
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

/**
 * Every measured page's size: the basic pass needs nothing else from the document. The pages are
 * asked for all at once, so the worker answers one after another without waiting on this thread.
 */
async function measure(doc: PdfDocument): Promise<PageSize[]> {
  const last = Math.min(doc.numPages, MEASURED_PAGES);
  const pages = Array.from({ length: last }, (_, i) => doc.getPage(i + 1).then((page) => pageSizeOf(page.view, page.userUnit, page.rotate)));
  return Promise.all(pages);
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

/** A read file's facts and, for a PDF that opened, its document, kept for the later passes. */
export interface HandIn {
  facts: FileFacts;
  /** Ended by its owner's `destroy()`, or by Stop. */
  pdf: OpenedPdf | null;
}

/** The document, ended by Stop as well as by its owner, so a later pass waiting on it ends at once. */
function endedByStop(pdf: OpenedPdf, signal: AbortSignal): OpenedPdf {
  const stop = () => pdf.destroy();
  signal.addEventListener('abort', stop, { once: true });
  return {
    ...pdf,
    destroy() {
      signal.removeEventListener('abort', stop);
      pdf.destroy();
    },
  };
}

/** The basic pass over a PDF: opened from the bytes it is given (they move to pdf.js's worker), every page's size. */
async function readPdf(bytes: Uint8Array, facts: FileFacts, signal: AbortSignal): Promise<HandIn> {
  let opened: OpenedPdf | undefined;
  let abandoned = false;
  const work = (async () => {
    const pdf = await openPdf(bytes, { maxImageSize: 0, ignoreErrors: true, giveBytes: true });
    // Past the deadline or Stop, a document that opens late is ended at once.
    if (abandoned) pdf.destroy();
    opened = pdf;
    if (signal.aborted || abandoned) throw new Stopped();
    return measure(pdf.doc);
  })();
  try {
    const pageSizes = await deadline(work, signal, BASIC_PASS_MS);
    const pdf = opened!;
    if (signal.aborted) throw new Stopped();
    return { facts: { ...facts, pages: pdf.doc.numPages, pageSizes, thread: pdf.thread }, pdf: endedByStop(pdf, signal) };
  } catch (error) {
    abandoned = true;
    opened?.destroy();
    if (error instanceof Stopped) throw error;
    const failure = pdfFailureOf(error);
    return { facts: { ...facts, problem: failure === 'password' ? 'password' : failure === 'damaged' ? 'damaged' : 'unopened' }, pdf: null };
  }
}

/**
 * Reads a dropped file, keeping a PDF open for the passes that follow: the caller ends it with
 * `pdf.destroy()`. Throws only `Stopped`, when the student pressed Stop.
 */
export async function openHandIn(file: Blob, name: string, signal: AbortSignal = new AbortController().signal): Promise<HandIn> {
  const size = file.size;
  const facts: FileFacts = { name, size, kind: 'other' };
  const only = (f: FileFacts): HandIn => ({ facts: f, pdf: null });
  if (size > TOO_BIG_BYTES) {
    // Only the head is read: enough to tell the kind, and nothing the window cannot hold.
    try {
      const head = new Uint8Array(await file.slice(0, HEAD_BYTES).arrayBuffer());
      return only({ ...facts, kind: kindOf(head, name, size), problem: 'too_big' });
    } catch {
      return only({ ...facts, problem: 'too_big' });
    }
  }
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    return only({ ...facts, problem: 'unread' });
  }
  if (signal.aborted) throw new Stopped();
  const kind = kindOf(bytes, name, size);
  const known = { ...facts, kind };
  if (kind === 'pdf') return readPdf(bytes, known, signal);
  if (kind === 'jpeg') return only({ ...known, ...readJpeg(bytes) });
  if (kind === 'png') return only({ ...known, ...readPng(bytes) });
  return only(known);
}

/** Reads a dropped file into its facts. Throws only `Stopped`, when the student pressed Stop. */
export async function readHandIn(file: Blob, name: string, signal: AbortSignal = new AbortController().signal): Promise<FileFacts> {
  const { facts, pdf } = await openHandIn(file, name, signal);
  pdf?.destroy();
  return facts;
}
