// The page's one reader of documents a user drops, pastes or attaches: PDF, Word, RTF, HTML and
// plain text. It tells the kind from the bytes first and the name second, and answers either the
// text or a problem in words; it never throws.
import { PdfReadError, readPdfText } from './pdfText';
import { htmlToText } from './html';
import { rtfToText } from './rtf';
import { readWordText } from './word';
import type { PdfThread } from './pdfEngine';
import { canDrawPdfPictures, drawPdfPictures, type PdfPictures } from './pdfPictures';

export type DocumentKind = 'pdf' | 'word' | 'rtf' | 'html' | 'text';

export interface DocumentText {
  ok: true;
  name: string;
  kind: DocumentKind;
  text: string;
  /** Characters of text before it was cut to `maxChars`. */
  fullLength: number;
  /** PDFs only: the page count, the text of each page read, where pdf.js ran. */
  pages?: number;
  pageTexts?: string[];
  thread?: PdfThread;
  /** PDFs asked for pictures: JPEG data URLs of the first pages, and the pages that could not be drawn. */
  pictures?: string[];
  undrawnPages?: number[];
}

export type DocumentProblemCode = 'empty' | 'unsupported' | 'password' | 'damaged' | 'unopened' | 'unread' | 'stopped';

export interface DocumentProblem {
  ok: false;
  name: string;
  kind: DocumentKind | 'other';
  code: DocumentProblemCode;
  /** "<name> could not be read: …" style words, ready to show. */
  message: string;
}

export type DocumentResult = DocumentText | DocumentProblem;

export interface ReadOptions {
  /** Text beyond this many characters is cut (default 12,000). */
  maxChars?: number;
  /** PDF pages whose text is read (default 20). */
  maxPages?: number;
  /** PDF pages, from the first, also drawn as pictures (default none); only where a worker can draw. */
  pagePictures?: number;
  signal?: AbortSignal;
}

const PDF_MAGIC = [0x25, 0x50, 0x44, 0x46, 0x2d];
const ZIP_MAGIC = [0x50, 0x4b, 0x03, 0x04];

function startsWith(bytes: Uint8Array, magic: readonly number[], at = 0): boolean {
  return magic.every((b, i) => bytes[at + i] === b);
}

function extension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase().trim();
}

/** Decides the kind from the first bytes, then from the name; null when it is no document. */
export function documentKindOf(bytes: Uint8Array, name: string): DocumentKind | null {
  if (startsWith(bytes, PDF_MAGIC)) return 'pdf';
  const head = new TextDecoder('latin1').decode(bytes.subarray(0, 1024));
  if (head.includes('%PDF-')) return 'pdf';
  if (startsWith(bytes, ZIP_MAGIC)) return ['docx', 'dotx', 'docm'].includes(extension(name)) || head.includes('word/') ? 'word' : null;
  if (/^\s*\{\\rtf/.test(head)) return 'rtf';
  const ext = extension(name);
  if (ext === 'html' || ext === 'htm' || /^\s*(<!doctype html|<html[\s>])/i.test(head)) return 'html';
  if (ext === 'rtf') return 'rtf';
  return looksLikeText(bytes) ? 'text' : null;
}

/** Text when the first 4 KB hold no NUL and decode as UTF-8 without faults. */
function looksLikeText(bytes: Uint8Array): boolean {
  const sample = bytes.subarray(0, 4096);
  if (sample.includes(0)) return false;
  try {
    // A multi-byte character cut at the end of the sample is not a fault.
    new TextDecoder('utf-8', { fatal: true }).decode(sample.length === bytes.length ? sample : sample.subarray(0, sample.length - 3));
    return true;
  } catch {
    return false;
  }
}

function problem(name: string, kind: DocumentProblem['kind'], code: DocumentProblemCode, why: string): DocumentProblem {
  return { ok: false, name, kind, code, message: `${name} could not be read: ${why}` };
}

function cut(text: string, maxChars: number): { text: string; fullLength: number } {
  return { text: text.length > maxChars ? text.slice(0, maxChars) : text, fullLength: text.length };
}

async function bytesOf(file: Blob, signal?: AbortSignal): Promise<Uint8Array> {
  if (signal?.aborted) throw new PdfReadError('stopped', 'the reading was stopped');
  return new Uint8Array(await file.arrayBuffer());
}

export async function readDocument(file: Blob, name: string, options: ReadOptions = {}): Promise<DocumentResult> {
  const maxChars = options.maxChars ?? 12000;
  let bytes: Uint8Array;
  try {
    bytes = await bytesOf(file, options.signal);
  } catch (error) {
    if (error instanceof PdfReadError) return problem(name, 'other', 'stopped', error.message);
    return problem(name, 'other', 'unread', 'the file could not be opened. Choose it again: it may have been moved.');
  }
  if (bytes.length === 0) return problem(name, 'other', 'empty', 'the file is empty (0 bytes).');
  const kind = documentKindOf(bytes, name);
  if (!kind) return problem(name, 'other', 'unsupported', 'it is not a PDF, a Word document or text.');
  try {
    switch (kind) {
      case 'pdf': {
        const wanted = options.pagePictures ?? 0;
        // Text and pictures are read at once, each in its own worker; pictures that fail leave the text.
        const drawStop = new AbortController();
        const passStop = () => drawStop.abort();
        options.signal?.addEventListener('abort', passStop, { once: true });
        const drawsPictures = wanted > 0 && canDrawPdfPictures();
        const drawing: Promise<PdfPictures | null> = drawsPictures ? drawPdfPictures(bytes, { pages: wanted, signal: drawStop.signal }).catch(() => null) : Promise.resolve(null);
        let pdf;
        try {
          // The text's reader may take the bytes themselves when no picture is drawn from them.
          pdf = await readPdfText(bytes, { maxPages: options.maxPages ?? 20, signal: options.signal, giveBytes: !drawsPictures });
        } catch (error) {
          drawStop.abort();
          throw error;
        }
        const drawn = await drawing;
        options.signal?.removeEventListener('abort', passStop);
        if (options.signal?.aborted) throw new PdfReadError('stopped', 'the reading was stopped');
        const all = pdf.pageTexts.filter(Boolean).join('\n\n');
        const pictures = drawn ? { pictures: drawn.pictures, undrawnPages: drawn.undrawn } : wanted > 0 ? { pictures: [], undrawnPages: [] } : {};
        return { ok: true, name, kind, ...cut(all, maxChars), pages: pdf.pages, pageTexts: pdf.pageTexts, thread: pdf.thread, ...pictures };
      }
      case 'word':
        return { ok: true, name, kind, ...cut(await readWordText(bytes, name), maxChars) };
      case 'rtf':
        return { ok: true, name, kind, ...cut(rtfToText(new TextDecoder('latin1').decode(bytes)), maxChars) };
      case 'html':
        return { ok: true, name, kind, ...cut(htmlToText(new TextDecoder().decode(bytes)), maxChars) };
      case 'text':
        return { ok: true, name, kind, ...cut(new TextDecoder().decode(bytes).replace(/^\uFEFF/, ''), maxChars) };
    }
  } catch (error) {
    if (error instanceof PdfReadError) return problem(name, kind, error.failure, `${error.message}.`);
    const why = error instanceof Error && error.message ? error.message : 'something inside it is broken';
    return problem(name, kind, 'unread', `${why.replace(/[.\s]+$/, '')}.`);
  }
}
