// The library status line in the footer.
import type { AccessKind } from '../library/access';

export interface StatusInput {
  scanning: boolean;
  count: number;
  fromNative: boolean;
  pickedFamily?: string;
  scanError?: string;
  access: AccessKind;
  locale?: string;
}

export interface StatusLine {
  text: string;
  error?: boolean;
  title?: string;
}

export function typefaceCount(n: number, locale?: string): string {
  return `${n.toLocaleString(locale)} ${n === 1 ? 'typeface' : 'typefaces'}`;
}

export function statusLine(s: StatusInput): StatusLine {
  if (s.scanning) return { text: 'reading your library…' };
  if (s.count > 0) {
    let text = `${typefaceCount(s.count, s.locale)} on file`;
    if (s.fromNative) text += ' · native scan';
    if (s.pickedFamily) text += ` · in view: ${s.pickedFamily}`;
    return { text };
  }
  if (s.scanError) {
    return {
      text: 'the library scan failed · press access to try again, or upload fonts',
      error: true,
      title: s.scanError,
    };
  }
  if (s.access === 'unsupported-browser') return { text: 'chromium required for system fonts · upload to begin' };
  return { text: 'no library · grant access or upload to begin' };
}
