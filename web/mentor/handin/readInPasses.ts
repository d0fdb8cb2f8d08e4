// Check my file's reading of one file, in passes that each refine its facts: the basic verdicts at
// once, then a PDF's fonts from the document the basic pass opened, then, for print, its pictures.
import { readPdfFonts, readPdfPictures } from './pdfInspect';
import { openHandIn, Stopped, type FileFacts } from './readHandIn';

export interface PassOptions {
  /** Pictures are measured only for print. */
  print: boolean;
  signal: AbortSignal;
  /** The facts after each pass, as soon as it ends. */
  onFacts(facts: FileFacts): void;
  /** Words for what is being read now. */
  onProgress(words: string): void;
}

/** Reads a file pass by pass; answers the last facts. Throws only `Stopped`, when the student pressed Stop. */
export async function readInPasses(file: Blob, name: string, { print, signal, onFacts, onProgress }: PassOptions): Promise<FileFacts> {
  // A later pass that fails leaves the report as the earlier pass made it; Stop ends the reading.
  const rethrowStop = (error: unknown): null => {
    if (signal.aborted || error instanceof Stopped) throw new Stopped();
    console.warn('[mentor] a later pass over the PDF failed:', error);
    return null;
  };
  const { facts: basic, pdf } = await openHandIn(file, name, signal);
  let facts = basic;
  onFacts(facts);
  if (!pdf) return facts;
  try {
    onProgress('Reading the fonts…');
    const fonts = await readPdfFonts(pdf, signal, (n, total) => onProgress(`Reading the fonts: page ${n} of ${total}`)).catch(rethrowStop);
    onFacts((facts = { ...facts, fonts: fonts ?? undefined }));
  } finally {
    // The pictures need a document that decodes them: this one is done.
    pdf.destroy();
  }
  if (!print) return facts;
  onProgress('Measuring the pictures…');
  const pictures = async () => readPdfPictures(new Uint8Array(await file.arrayBuffer()), signal, (n, total) => onProgress(`Measuring the pictures: page ${n} of ${total}`));
  const read = await pictures().catch(rethrowStop);
  if (read) onFacts((facts = { ...facts, pictures: read.pictures, picturePages: read.pagesRead }));
  return facts;
}
