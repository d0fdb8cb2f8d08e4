// Files attached to a brief: pictures become the attached image, documents become text appended
// to the brief (through the shared document reader), anything else becomes a note.
import { readImageFile } from '../bridge/capture';
import { readDocument } from '../documents';

export const MAX_TEXT_CHARS = 12000;
/** Files larger than this are not read into memory at all. */
export const MAX_FILE_BYTES = 40 * 1024 * 1024;
/** Pages of a PDF, from the first, drawn as pictures for the model. */
export const PDF_PICTURES = 3;
export const ACCEPT =
  'image/*,.pdf,application/pdf,.md,.markdown,.txt,.text,.csv,.tsv,.json,.xml,.html,.htm,.rtf,.yaml,.yml,.tex,.docx,.dotx,.indd,.idml,.indt,.ai,.psd,.afpub';

export type AttachmentKind = 'image' | 'pdf' | 'word' | 'text' | 'design' | 'other';

export interface Attachment {
  id: string;
  name: string;
  kind: AttachmentKind;
  size: number;
  mime: string;
  images: string[];
  text?: string;
  thumb?: string;
  pages?: number;
  note?: string;
}

const IMAGE_EXT = ['png', 'jpg', 'jpeg', 'gif', 'webp', 'bmp', 'heic', 'heif', 'tif', 'tiff', 'avif'];
const TEXT_EXT = ['md', 'markdown', 'txt', 'text', 'csv', 'tsv', 'json', 'xml', 'htm', 'html', 'svg', 'yaml', 'yml', 'log', 'rtf', 'tex', 'jsx', 'jsxinc', 'js', 'ts', 'css'];
const DESIGN_EXT = ['indd', 'idml', 'indt', 'indb', 'ai', 'psd', 'sketch', 'fig', 'afpub', 'afdesign', 'otf', 'ttf', 'woff', 'woff2'];
const WORD_TYPE = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

export function kindOf(file: { name: string; type: string }): AttachmentKind {
  const ext = extensionOf(file.name);
  const type = file.type.toLowerCase();
  if (type.startsWith('image/') || IMAGE_EXT.includes(ext)) return 'image';
  if (ext === 'pdf' || type === 'application/pdf') return 'pdf';
  if (ext === 'docx' || ext === 'dotx' || type === WORD_TYPE) return 'word';
  if (TEXT_EXT.includes(ext) || type.startsWith('text/') || type.includes('json')) return 'text';
  if (DESIGN_EXT.includes(ext)) return 'design';
  return 'other';
}

/** Line feeds only, no trailing blanks, at most one empty line in a row, cut with a note past the limit. */
export function cleanText(text: string, max = MAX_TEXT_CHARS): string {
  const clean = text
    .replace(/\r\n?/g, '\n')
    .replace(/[ \t]+\n/g, '\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
  if (clean.length <= max) return clean;
  return `${clean.slice(0, max)}\n\n[… ${clean.length - max} more characters not shown]`;
}

function megabytes(size: number): string {
  return (size / (1024 * 1024)).toFixed(1);
}

export function sizeLabel(size: number): string {
  if (size < 1024 * 1024) return `${Math.max(1, Math.round(size / 1024))} KB`;
  return `${megabytes(size)} MB`;
}

export function summarize(a: Attachment): string {
  const size = sizeLabel(a.size);
  if (a.kind === 'pdf') {
    const pages = `${a.pages ?? '?'} page${a.pages === 1 ? '' : 's'}`;
    return a.text ? `${pages} · ${a.text.length} characters read · ${size}` : `${pages} · pictures only · ${size}`;
  }
  if (a.kind === 'image' && a.images.length) return `picture · ${size}`;
  if (a.text) return `${a.text.length} characters read · ${size}`;
  return a.note ? `${size} · name only` : size;
}

function recordId(): string {
  return `${Date.now()}-${Math.random().toString(36).slice(2, 8).padEnd(6, '0')}`;
}

export async function readAttachment(file: File, signal?: AbortSignal): Promise<Attachment> {
  const kind = kindOf(file);
  const base: Attachment = { id: recordId(), name: file.name, kind, size: file.size, mime: file.type, images: [] };
  if (kind === 'design') {
    return { ...base, note: `${file.name} is a design file (${megabytes(file.size)} MB). The voices see its name only; open it in InDesign and capture the screen, or export a PDF and attach that.` };
  }
  if (kind === 'other') {
    return { ...base, note: `${file.name} is a format Typestead cannot read yet (${file.type || 'unknown type'}). The voices see its name only.` };
  }
  if (file.size > MAX_FILE_BYTES) {
    return { ...base, note: `${file.name} is too large to read (${megabytes(file.size)} MB; the limit is ${megabytes(MAX_FILE_BYTES)} MB). Attach a smaller file or capture the screen instead.` };
  }
  try {
    if (kind === 'image') {
      const image = await readImageFile(file);
      return { ...base, images: [image.dataUrl], thumb: image.dataUrl };
    }
    const doc = await readDocument(file, file.name, { maxChars: Number.MAX_SAFE_INTEGER, pagePictures: PDF_PICTURES, signal });
    if (!doc.ok) return { ...base, note: doc.message };
    if (doc.kind === 'pdf') {
      const pages = doc.pages ?? 0;
      const text = cleanText((doc.pageTexts ?? []).map((t, i) => (t.trim() ? `[page ${i + 1}]\n${t}` : '')).filter(Boolean).join('\n\n'));
      const images = doc.pictures ?? [];
      const note =
        pages > 20
          ? `only the first 20 of ${pages} pages were read`
          : text
            ? undefined
            : images.length
              ? 'this PDF carries no live text (a scan or outlines), so only its pictures go to the model'
              : `${file.name} could not be read: it carries no live text and its pages could not be drawn.`;
      return { ...base, pages, images, ...(images.length ? { thumb: images[0] } : {}), ...(text ? { text } : {}), ...(note ? { note } : {}) };
    }
    const text = cleanText(doc.text);
    return text ? { ...base, text } : { ...base, note: `${file.name} could not be read: it holds no text.` };
  } catch (error) {
    const why = error instanceof Error ? error.message : String(error);
    return { ...base, note: `${file.name} could not be read: ${why}` };
  }
}

/** One file after another, so a large PDF does not compete with the next one. */
export async function readAttachments(files: readonly File[], { signal, onFile }: { signal?: AbortSignal; onFile?(index: number, file: File): void } = {}): Promise<Attachment[]> {
  const out: Attachment[] = [];
  for (const [index, file] of files.entries()) {
    if (signal?.aborted) break;
    onFile?.(index, file);
    out.push(await readAttachment(file, signal));
  }
  return out;
}

/** The files of a paste or drop: its file items, else its files list. */
export function filesFrom(data: DataTransfer | null): File[] {
  if (!data) return [];
  const fromItems = Array.from(data.items ?? [])
    .filter((item) => item.kind === 'file')
    .map((item) => item.getAsFile())
    .filter((f): f is File => f !== null);
  return fromItems.length ? fromItems : Array.from(data.files ?? []);
}

export interface AttachedBrief {
  image: string | null;
  /** The brief with the documents' texts appended. */
  input: string;
  notices: string[];
}

/** Folds attachments into the composer: the first picture, the texts, and notes for the rest. */
export function applyAttachments(input: string, attachments: readonly Attachment[]): AttachedBrief {
  // A picture file comes first; else the first page of the first PDF that was drawn.
  const pictures = attachments.filter((a) => a.images.length);
  const chosen = pictures.find((a) => a.kind === 'image') ?? pictures[0];
  const image = chosen?.images[0] ?? null;
  const texts = attachments.filter((a) => a.text).map((a) => `[from ${a.name}]\n${a.text}`);
  let next = input;
  if (texts.length) next = `${input.trim() ? `${input.replace(/\s+$/, '')}\n\n` : ''}${texts.join('\n\n')}`;
  const notices: string[] = [];
  const notes = attachments.filter((a) => a.note && !a.text && !a.images.length).map((a) => a.note as string);
  if (notes.length) notices.push(notes.join(' · '));
  // Notes on files that still go along (as text or pictures): a long PDF cut short, a scan.
  const pdfNotes = attachments.filter((a) => a.note && (a.text || a.images.length)).map((a) => `${a.name}: ${a.note}`);
  if (pdfNotes.length) notices.push(pdfNotes.join(' · '));
  // A PDF whose text goes along is not left out, even when its pages' pictures are.
  const leftOut = pictures.filter((a) => a !== chosen && (a.kind === 'image' || !a.text));
  if (leftOut.length) notices.push(`Only the first picture goes to the model; ${leftOut.map((a) => a.name).join(', ')} ${leftOut.length > 1 ? 'were' : 'was'} left out.`);
  return { image, input: next, notices };
}
