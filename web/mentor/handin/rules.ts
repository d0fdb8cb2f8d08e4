// The file rules of an assignment's hand-in, and what follows from them: the kinds accepted, the
// page count, the naming pattern.
import { isObject } from '../store';

export interface FileRules {
  kind?: 'pdf' | 'images' | 'pdf-or-images';
  pages?: number;
  minPages?: number;
  pageWidthIn?: number;
  pageHeightIn?: number;
  /** Press PDFs carry bleed: pages larger by twice this all round are right. */
  bleedIn?: number;
  orientation?: 'landscape' | 'portrait' | 'either';
  image?: { maxWidthPx?: number; maxHeightPx?: number; dpi?: number };
  warnMB?: number;
}

const positive = (v: unknown): number | undefined => (typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : undefined);

export function fileRulesFrom(raw: unknown): FileRules | null {
  if (!isObject(raw)) return null;
  const kind = raw.kind === 'pdf' || raw.kind === 'images' || raw.kind === 'pdf-or-images' ? raw.kind : undefined;
  const orientation = raw.orientation === 'landscape' || raw.orientation === 'portrait' || raw.orientation === 'either' ? raw.orientation : undefined;
  const img = isObject(raw.image) ? { maxWidthPx: positive(raw.image.maxWidthPx), maxHeightPx: positive(raw.image.maxHeightPx), dpi: positive(raw.image.dpi) } : undefined;
  return {
    kind,
    pages: positive(raw.pages),
    minPages: positive(raw.minPages),
    pageWidthIn: positive(raw.pageWidthIn),
    pageHeightIn: positive(raw.pageHeightIn),
    bleedIn: positive(raw.bleedIn),
    orientation,
    image: img && (img.maxWidthPx || img.maxHeightPx || img.dpi) ? img : undefined,
    warnMB: positive(raw.warnMB),
  };
}

/**
 * A naming pattern given as "/body/flags" or a bare body. "g" and "y" are dropped (they make
 * `test` stateful); a body with "\p{" needs the "u" flag. Null when it does not compile.
 */
export function namingPattern(source: string): RegExp | null {
  if (!source.trim()) return null;
  const slashed = /^\/(.*)\/([a-z]*)$/s.exec(source);
  const body = slashed ? slashed[1] : source;
  let flags = (slashed ? slashed[2] : '').replace(/[gy]/g, '');
  if (body.includes('\\p{') && !flags.includes('u') && !flags.includes('v')) flags += 'u';
  try {
    return new RegExp(body, flags);
  } catch {
    return null;
  }
}
