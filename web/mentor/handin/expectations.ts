// What an assignment's hand-in asks of a file, derived from its file rules and hand-in text.
import type { HandIn } from '../assignments';
import type { FileKind } from './kinds';
import { namingPattern, type FileRules } from './rules';

export interface Expectations {
  kinds: FileKind[];
  pages?: number;
  minPages?: number;
  pattern: RegExp | null;
  example: string;
  rules: FileRules;
  illustrator: boolean;
  /** Press or print output: pictures inside a PDF are judged by their resolution. */
  print: boolean;
}

function picturesNamed(format: string): FileKind[] {
  const jpeg = /\bjpe?g\b/i.test(format);
  const png = /\bpng\b/i.test(format);
  if (jpeg === png) return ['jpeg', 'png'];
  return jpeg ? ['jpeg'] : ['png'];
}

export function expectationsOf(handIn: HandIn | null, workplace: string): Expectations | null {
  if (!handIn) return null;
  const rules = handIn.file ?? {};
  let kinds: FileKind[] = [];
  if (rules.kind === 'pdf') kinds = ['pdf'];
  else if (rules.kind === 'images') kinds = picturesNamed(handIn.format);
  else if (rules.kind === 'pdf-or-images') kinds = ['pdf', ...picturesNamed(handIn.format)];
  else if (/\bpdf\b/i.test(handIn.format)) kinds = ['pdf'];
  else if (/\b(jpe?g|png)\b/i.test(handIn.format)) kinds = picturesNamed(handIn.format);
  const pdf = kinds.includes('pdf');
  const textPages = Number.parseInt(handIn.pages, 10);
  const pages = rules.pages ?? (pdf && !rules.minPages && textPages > 0 ? textPages : undefined);
  return {
    kinds,
    pages,
    minPages: rules.minPages,
    pattern: namingPattern(handIn.naming),
    example: handIn.fileName,
    rules,
    illustrator: workplace === 'indesign-or-illustrator',
    print: /\b(print|press)\b/i.test(handIn.format),
  };
}
