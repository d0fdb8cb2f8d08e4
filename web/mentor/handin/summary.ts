// The one-line summary of a read file.
import { KIND_SHORT } from './kinds';
import { dpiText } from './pictures';
import type { FileFacts } from './readHandIn';
import { sameSize, sizeWords } from './pageSizes';

/** Whole KB (at least 1) below 1 MB, else MB with one decimal; zero bytes say so. */
export function sizeText(bytes: number): string {
  if (bytes === 0) return '0 bytes';
  if (bytes < 1024 * 1024) return `${Math.max(1, Math.round(bytes / 1024))} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

export function summaryOf(f: FileFacts): string {
  if (f.problem === 'unread') return 'could not be read';
  const parts = [KIND_SHORT[f.kind]];
  if (f.pages !== undefined) parts.push(`${f.pages} page${f.pages === 1 ? '' : 's'}`);
  if (f.pageSizes?.length) parts.push(f.pageSizes.every((p) => sameSize(p, f.pageSizes![0])) ? sizeWords(f.pageSizes[0]) : 'mixed page sizes');
  if (f.widthPx && f.heightPx) parts.push(`${f.widthPx} x ${f.heightPx} px`);
  if (f.dpi) parts.push(dpiText(f.dpi));
  parts.push(sizeText(f.size));
  return parts.join(' · ');
}
