// pdf.js ships no types for its parsing half; only its message handler is used here.
declare module 'pdfjs-dist/build/pdf.worker.min.mjs' {
  export const WorkerMessageHandler: unknown;
}
