// Hands a blob to the browser as a file download; in the shell it lands in the downloads folder,
// and the shell reports where (or why it could not).
import { IN_SHELL, shellBridge, type TypesteadShell } from '../bridge/shell';

/** Offers a blob as a file download; the object URL is released once the browser has it. */
export function saveBlob(blob: Blob, filename: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = filename;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1500);
}

/** The shell's word on a saved file: the name it got (maybe "… (1).ase") and the folder, or why not. */
export type SaveOutcome = { saved: true; file: string; folder: string } | { saved: false; error: string };

export const DOWNLOAD_EVENT = 'typestead:download';

/**
 * Saves like `saveBlob` and answers what the shell reports for that file. Null when nobody can
 * tell: outside the shell (the browser keeps that to itself) or when no report comes in `waitMs`.
 */
export function saveBlobReported(
  blob: Blob,
  filename: string,
  { waitMs = 30_000, shell = IN_SHELL ? shellBridge() : null }: { waitMs?: number; shell?: TypesteadShell | null } = {},
): Promise<SaveOutcome | null> {
  if (!shell) {
    saveBlob(blob, filename);
    return Promise.resolve(null);
  }
  return new Promise((resolve) => {
    const finish = (outcome: SaveOutcome | null) => {
      stop();
      window.clearTimeout(timer);
      resolve(outcome);
    };
    const stop = shell.listen(DOWNLOAD_EVENT, (payload) => {
      const report = payload as { name?: unknown; saved?: unknown; file?: unknown; folder?: unknown; error?: unknown } | null;
      if (!report || report.name !== filename) return;
      if (report.saved === true && typeof report.file === 'string' && typeof report.folder === 'string') {
        finish({ saved: true, file: report.file, folder: report.folder });
      } else {
        finish({ saved: false, error: typeof report.error === 'string' ? report.error : '' });
      }
    });
    const timer = window.setTimeout(() => finish(null), waitMs);
    saveBlob(blob, filename);
  });
}
