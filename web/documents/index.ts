// The shared document reader: one place that opens PDFs (pdf.js in its worker), Word, RTF, HTML
// and text. The hand-in checks and the chat attachments both read through it.
export { readDocument, documentKindOf } from './readDocument';
export type { DocumentKind, DocumentResult, DocumentText, DocumentProblem, DocumentProblemCode, ReadOptions } from './readDocument';
export { readPdfText, pageText, joinTextItems, PdfReadError, describePdfFailure } from './pdfText';
export type { PdfText } from './pdfText';
export { openPdf, loadPdfJs, pdfFailureOf } from './pdfEngine';
export type { OpenedPdf, PdfDocument, PdfThread, PdfFailure } from './pdfEngine';
export { readWordText, wordBodyText, WordReadError } from './word';
export { rtfToText } from './rtf';
export { htmlToText } from './html';
export { drawPdfPictures, canDrawPdfPictures } from './pdfPictures';
export type { PdfPictures, PicturesOptions } from './pdfPictures';
export { pageScale, PICTURE_LIMIT_PX } from './pictureScale';
