// The checks of a hand-in file against an assignment's rules. Each ends in met, not met, your
// call or can't check, with what to do about it.
import { dpiText } from './pictures';
import type { Expectations } from './expectations';
import { KIND_DESCRIPTION, KIND_ENDINGS, KIND_SHORT, type FileKind } from './kinds';
import type { FileFacts, PageSize } from './readHandIn';
import { checkFileName } from './fileName';
import { describePageSizes, pageSizeHint } from './pageSizes';
import { sizeText } from './summary';

export type Result = 'met' | 'not_met' | 'your_call' | 'cant_check';

export interface FileCheck {
  id: string;
  label: string;
  result: Result;
  detail: string;
  why: string;
}

export const FINDER_RENAME = 'To rename it in Finder, click the file once, press Return, type the new name, and press Return again.';
export const UNREADABLE = 'Typestead could not read this file. If it is a folder, open it and drop the files inside. Otherwise choose the file again: it may have been moved or renamed.';
const TOLERANCE = 0.02;

const WHY = {
  'file-type': 'Your teacher opens the kind of file the brief asks for. Another kind may not open for them at all.',
  'file-name': 'Your teacher sorts the class by file name, so it has to match the brief exactly.',
  'pdf-pages': 'The brief asks for all your pages together in one file.',
  'pdf-page-size': 'Pages the size the brief asks for show your layout the way you planned it.',
  'image-size': 'The brief sets the largest size and the resolution for each picture.',
  'file-size': 'A very large file can be slow to upload, or be turned away.',
} as const;

const isPicture = (k: FileKind) => k === 'jpeg' || k === 'png';
const fmt = (n: number) => String(Math.round(n * 100) / 100);
const plural = (n: number, one: string) => `${n} ${one}${n === 1 ? '' : 's'}`;
export const kindsText = (kinds: readonly FileKind[]) => kinds.map((k) => KIND_DESCRIPTION[k]).join(' or ');

function exportHow(kinds: readonly FileKind[]): string {
  if (kinds.includes('pdf')) return 'In InDesign, choose File > Export, pick Adobe PDF (Print) as the format, and save.';
  return 'In InDesign, choose File > Export and pick JPEG or PNG as the format. In Preview, choose File > Export and pick the format.';
}

function fileType(f: FileFacts, e: Expectations): FileCheck {
  const base = { id: 'file-type', label: `The kind of file: ${e.kinds.map((k) => KIND_SHORT[k]).join(' or ')}`, why: WHY['file-type'] };
  const wanted = kindsText(e.kinds);
  if (!e.kinds.length) return { ...base, result: 'cant_check', detail: 'The brief does not say which kind of file to hand in.' };
  if (f.problem === 'too_big' && f.kind === 'other') return { ...base, result: 'cant_check', detail: `This file is ${sizeText(f.size)}, too big to read here, so Typestead cannot tell what kind of file it is. The brief asks for ${wanted}.` };
  if (f.kind === 'empty') return { ...base, result: 'not_met', detail: 'This file is empty (0 bytes), so something went wrong while saving it. Export it again.' };
  if (!e.kinds.includes(f.kind)) return { ...base, result: 'not_met', detail: `This is ${KIND_DESCRIPTION[f.kind]}. The brief asks for ${wanted}. ${exportHow(e.kinds)}` };
  if (f.problem === 'password') return { ...base, result: 'not_met', detail: 'This PDF needs a password to open, so your teacher cannot open it. Export it again without one: in the Export Adobe PDF window, choose Security and untick Require a password to open the document.' };
  if (f.problem === 'damaged') return { ...base, result: 'not_met', detail: 'This PDF is damaged or did not finish saving, so it will not open. Export it again from InDesign and wait until the export is done.' };
  if (f.problem === 'unopened') return { ...base, result: 'cant_check', detail: 'Typestead could not open this PDF to look inside. Open it in Preview to make sure it shows every page.' };
  const endings = KIND_ENDINGS[f.kind] ?? [];
  const name = f.name.normalize('NFC');
  const m = /\.([^.]*)$/.exec(name);
  const ext = m ? m[1] : '';
  const expected = endings[0] ?? '';
  if (m && endings.includes(ext.toLowerCase())) return { ...base, result: 'met', detail: `This is ${KIND_DESCRIPTION[f.kind]}.` };
  if (m && endings.includes(ext.trimEnd().toLowerCase())) return { ...base, result: 'not_met', detail: `This is ${KIND_DESCRIPTION[f.kind]}, but its name ends in a space after .${ext.trimEnd()}. Take the space out. ${FINDER_RENAME}` };
  if (m && ext) return { ...base, result: 'not_met', detail: `This is ${KIND_DESCRIPTION[f.kind]}, but its name ends in .${ext}. Rename it so it ends in .${expected}. ${FINDER_RENAME}` };
  return { ...base, result: 'not_met', detail: `This is ${KIND_DESCRIPTION[f.kind]}, but its name has no ending. Add .${expected} to the end of the name. ${FINDER_RENAME}` };
}

function pdfProblem(f: FileFacts): string | null {
  switch (f.problem) {
    case 'too_big': return `This file is ${sizeText(f.size)}, too big to read here, so Typestead cannot count its pages.`;
    case 'password': return 'This PDF needs a password, so Typestead cannot look at its pages.';
    case 'damaged': return 'This PDF is damaged, so Typestead cannot look at its pages.';
    case 'unopened': return 'Typestead could not open this PDF to count its pages. Open it in Preview and choose View > Thumbnails to see every page.';
    default: return null;
  }
}

function pdfPages(f: FileFacts, e: Expectations): FileCheck {
  const label = e.pages ? `${plural(e.pages, 'page')} in the PDF` : `At least ${e.minPages} pages in the PDF`;
  const base = { id: 'pdf-pages', label, why: WHY['pdf-pages'] };
  if (f.kind !== 'pdf') return { ...base, result: 'not_met', detail: `This is not a PDF. It is ${KIND_DESCRIPTION[f.kind]}. ${exportHow(['pdf'])}` };
  const problem = pdfProblem(f);
  if (problem || f.pages === undefined) return { ...base, result: 'cant_check', detail: problem ?? UNREADABLE };
  const n = f.pages;
  const has = `This PDF has ${plural(n, 'page')}.`;
  if (e.pages) {
    const m = e.pages;
    if (n === m) return { ...base, result: 'met', detail: `${has} The brief asks for ${m}.` };
    if (n < m) {
      const w = e.rules.pageWidthIn;
      const h = e.rules.pageHeightIn;
      const spreads = w && h && (f.pageSizes ?? []).some((p) => Math.abs(p.widthIn - 2 * w) <= TOLERANCE && Math.abs(p.heightIn - h) <= TOLERANCE);
      if (spreads) return { ...base, result: 'not_met', detail: `${has} The brief asks for ${m}. Its pages are two pages wide: it was exported as spreads. In the Export Adobe PDF window, under Export As, choose Pages, not Spreads, then export again.` };
      const illustrator = e.illustrator ? ' In Illustrator, make one artboard per page and export all artboards.' : '';
      return { ...base, result: 'not_met', detail: `${has} The brief asks for ${m}. In the Export Adobe PDF window, set Pages to All and Export As to Pages. If your document has fewer pages, add them: in File > Document Setup set Number of Pages to ${m}, or use Layout > Pages > Insert Pages, or Add Page in the Pages panel.${illustrator}` };
    }
    const illustrator = e.illustrator ? ' In Illustrator, look for an extra artboard.' : '';
    return { ...base, result: 'not_met', detail: `${has} The brief asks for ${m}. Look for an extra or blank page in the Pages panel (Window > Pages), remove it, then export again.${illustrator}` };
  }
  if (e.minPages) {
    if (n >= e.minPages) return { ...base, result: 'met', detail: `${has} The brief asks for at least ${e.minPages}.` };
    return { ...base, result: 'not_met', detail: `${has} The brief asks for at least ${e.minPages}. Put all your pages in this one PDF. Exporting from InDesign? Set Pages to All in the Export Adobe PDF window.` };
  }
  return { ...base, result: 'cant_check', detail: 'The brief does not say how many pages.' };
}

const close = (a: number, b: number) => Math.abs(a - b) <= TOLERANCE;

function pdfPageSize(f: FileFacts, e: Expectations): FileCheck {
  const { pageWidthIn: w, pageHeightIn: h, orientation, bleedIn } = e.rules;
  const label = w && h ? `Page size: ${fmt(w)} x ${fmt(h)} in` : `Page size: ${orientation} pages`;
  const base = { id: 'pdf-page-size', label, why: WHY['pdf-page-size'] };
  if (f.kind !== 'pdf') return { ...base, result: 'not_met', detail: `This is not a PDF. It is ${KIND_DESCRIPTION[f.kind]}.` };
  const problem = pdfProblem(f);
  if (problem || !f.pageSizes?.length) return { ...base, result: 'cant_check', detail: problem ?? UNREADABLE };
  const sizes = f.pageSizes;
  const either = orientation === 'either';
  const fits = (p: PageSize, W: number, H: number) => (close(p.widthIn, W) && close(p.heightIn, H)) || (either && close(p.widthIn, H) && close(p.heightIn, W));
  let result: 'met' | 'not_met' | 'your_call';
  if (w && h) {
    const bled = bleedIn ? (p: PageSize) => fits(p, w + 2 * bleedIn, h + 2 * bleedIn) : () => false;
    if (sizes.every((p) => bled(p))) result = 'met';
    else if (sizes.every((p) => fits(p, w, h) || bled(p))) result = bleedIn ? 'your_call' : 'met';
    else result = 'not_met';
  } else {
    const ok = (p: PageSize) => (orientation === 'landscape' ? p.widthIn > p.heightIn : p.heightIn > p.widthIn);
    result = sizes.every(ok) ? 'met' : 'not_met';
  }
  let detail = describePageSizes(sizes, f.pages ?? sizes.length);
  if (result === 'your_call') detail += ` The brief asks for a press PDF with ${fmt(bleedIn!)} in of bleed, so the pages should be ${fmt(w! + 2 * bleedIn!)} x ${fmt(h! + 2 * bleedIn!)} in. In the Export Adobe PDF window, under Marks and Bleeds, tick Use Document Bleed Settings.`;
  if (result === 'not_met') detail += ` ${pageSizeHint(sizes, e.rules)}`;
  return { ...base, result, detail };
}

function imageSize(f: FileFacts, e: Expectations): FileCheck {
  const img = e.rules.image ?? {};
  const W = img.maxWidthPx;
  const H = img.maxHeightPx;
  const label = `Picture size: at most ${W ?? '?'} x ${H ?? '?'} px${img.dpi ? ` at ${img.dpi} dpi` : ''}`;
  const base = { id: 'image-size', label, why: WHY['image-size'] };
  if (!W && !H && !img.dpi) return { ...base, result: 'cant_check', detail: 'The brief sets no picture size.' };
  if (f.problem === 'too_big') return { ...base, result: 'cant_check', detail: `This file is ${sizeText(f.size)}, too big to read here.` };
  if (!isPicture(f.kind)) return { ...base, result: 'not_met', detail: `This is ${KIND_DESCRIPTION[f.kind]}, not a JPEG or PNG picture.` };
  if (!f.widthPx || !f.heightPx) return { ...base, result: 'cant_check', detail: 'Typestead could not read the size of this picture. Open it in Preview and choose Tools > Show Inspector to see it.' };
  const dpi = img.dpi ?? 72;
  const recipe = `Open it in Preview and choose Tools > Adjust Size. Set the units to pixels, Width to ${W ?? f.widthPx} or less and Height to ${H ?? f.heightPx} or less, and Resolution to ${dpi} pixels/inch. Then File > Save (Cmd+S).`;
  const fitsAs = (w: number, h: number) => (!W || w <= W) && (!H || h <= H);
  const size = `This picture is ${f.widthPx} x ${f.heightPx} px`;
  if (!fitsAs(f.widthPx, f.heightPx) && !fitsAs(f.heightPx, f.widthPx)) return { ...base, result: 'not_met', detail: `${size}, bigger than the brief allows. ${recipe}` };
  const turnedOnly = !fitsAs(f.widthPx, f.heightPx);
  if (img.dpi) {
    const right = (d: { x: number; y: number }) => Math.abs(d.x - img.dpi!) <= 0.5 && Math.abs(d.y - img.dpi!) <= 0.5;
    if (!f.dpi) return { ...base, result: 'your_call', detail: `${size} and records no resolution, so Mac apps take it as 72 dpi. The brief asks for ${img.dpi} dpi. In Preview, choose Tools > Adjust Size, untick Resample image, set Resolution to ${img.dpi} pixels/inch, and save.` };
    if (!right(f.dpi)) {
      if (f.dpiConflict && right(f.dpiConflict)) return { ...base, result: 'your_call', detail: `${size} and records two resolutions: ${dpiText(f.dpi)} and ${dpiText(f.dpiConflict)}. Apps may show either. Save it again from Preview with Resolution set to ${img.dpi} pixels/inch.` };
      return { ...base, result: 'not_met', detail: `${size} at ${dpiText(f.dpi)}. The size is fine; the resolution is not. In Preview, choose Tools > Adjust Size, untick Resample image, set Resolution to ${img.dpi} pixels/inch, then File > Save (Cmd+S).` };
    }
    if (f.dpiConflict) return { ...base, result: 'your_call', detail: `${size} at ${dpiText(f.dpi)}, but it also records ${dpiText(f.dpiConflict)}. Some apps may show that one. Save it again from Preview to keep one resolution.` };
  }
  if (turnedOnly) return { ...base, result: 'your_call', detail: `${size}: it fits the brief only turned on its side (${H} x ${W} px at most). Check that it is the right way up.` };
  return { ...base, result: 'met', detail: `${size}${f.dpi ? ` at ${dpiText(f.dpi)}` : ''}, within the brief.` };
}

function pdfFonts(f: FileFacts): FileCheck {
  const base = { id: 'pdf-fonts', label: 'Fonts embedded in the PDF', why: 'A font left out of the PDF is replaced on your teacher\'s or the printer\'s computer, and your type changes.' };
  const missing = (f.fonts ?? []).filter((x) => !x.embedded).map((x) => x.name);
  if (!missing.length) return { ...base, result: 'met', detail: f.fonts?.length ? (f.fonts.length === 1 ? 'Its one font is inside the PDF.' : `All ${f.fonts.length} fonts are inside the PDF.`) : 'This PDF uses no fonts.' };
  return {
    ...base,
    result: 'not_met',
    detail: `Not inside the PDF: ${missing.join(', ')}. Export again with the [High Quality Print] or [Press Quality] preset: it embeds every font. If InDesign warns that a font cannot be embedded, pick another typeface for that text.`,
  };
}

function pdfImages(f: FileFacts, e: Expectations): FileCheck {
  const wanted = e.rules.image?.dpi ?? 300;
  const base = { id: 'pdf-images', label: `Pictures at ${wanted} ppi or more`, why: 'A picture stretched past its pixels prints soft or blocky.' };
  const pictures = f.pictures ?? [];
  const measured = f.pages !== undefined && f.picturePages !== undefined && f.picturePages < f.pages ? ` Typestead looked at the first ${f.picturePages} pages.` : '';
  const low = pictures.filter((p) => p.ppi < 150);
  const soft = pictures.filter((p) => p.ppi >= 150 && p.ppi < wanted - 0.5);
  const list = (ps: typeof pictures) => ps.slice(0, 5).map((p) => `page ${p.page} (${p.ppi} ppi)`).join(', ') + (ps.length > 5 ? `, and ${ps.length - 5} more` : '');
  const fix = 'In InDesign, open the Links panel (Window > Links): Effective PPI shows each picture\'s resolution as placed. Place a larger picture, or make the frame smaller, then export again.';
  if (low.length) return { ...base, result: 'not_met', detail: `Under 150 ppi as placed: ${list(low)}. ${fix}${measured}` };
  if (soft.length) return { ...base, result: 'your_call', detail: `Under ${wanted} ppi as placed: ${list(soft)}. That can look soft in print. ${fix}${measured}` };
  return { ...base, result: 'met', detail: `${pictures.length ? `Every picture is at ${wanted} ppi or more as placed.` : 'This PDF has no pictures.'}${measured}` };
}

function fileSize(f: FileFacts, e: Expectations): FileCheck {
  const base = { id: 'file-size', label: 'File size', why: WHY['file-size'] };
  const limit = e.rules.warnMB;
  if (!limit) return { ...base, result: 'met', detail: 'The brief sets no size limit.' };
  if (f.size <= limit * 1024 * 1024) return { ...base, result: 'met', detail: `That is under ${limit} MB, so it should upload without trouble.` };
  const how = f.kind === 'pdf'
    ? 'Export it again with the [Smallest File Size] preset in the Export Adobe PDF window, if the brief allows it.'
    : 'Make it smaller in Preview with Tools > Adjust Size, or export it again at a lower quality.';
  return { ...base, result: 'your_call', detail: `This file is ${sizeText(f.size)}, over the ${limit} MB the brief mentions. ${how}` };
}

/** The checks that apply to this file under these expectations, in their order. */
export function checkFile(f: FileFacts, e: Expectations): FileCheck[] {
  const checks: FileCheck[] = [];
  const pdfAccepted = e.kinds.includes('pdf');
  const picturesAccepted = e.kinds.some(isPicture);
  if (e.kinds.length) checks.push(fileType(f, e));
  if (e.pattern) checks.push(checkFileName(f.name, e.pattern, e.example));
  const pageChecks = pdfAccepted && !(isPicture(f.kind) && picturesAccepted);
  if (pageChecks && (e.pages || e.minPages)) checks.push(pdfPages(f, e));
  if (pageChecks && ((e.rules.pageWidthIn && e.rules.pageHeightIn) || e.rules.orientation === 'landscape' || e.rules.orientation === 'portrait')) checks.push(pdfPageSize(f, e));
  if (e.rules.image && !(f.kind === 'pdf' && pdfAccepted)) checks.push(imageSize(f, e));
  if (e.rules.warnMB) checks.push(fileSize(f, e));
  // Added after the brief's own checks, for PDFs read far enough to know.
  if (f.kind === 'pdf' && !f.problem && pdfAccepted && f.fonts) checks.push(pdfFonts(f));
  if (f.kind === 'pdf' && !f.problem && pdfAccepted && e.print && f.pictures) checks.push(pdfImages(f, e));
  if (f.problem === 'unread') return checks.map((c) => ({ ...c, result: 'cant_check', detail: UNREADABLE }));
  return checks;
}

export type Verdict = 'met' | 'not_met' | 'your_call' | 'cant_check';

/** One word for the whole file: the worst of its checks. */
export function verdictOf(checks: readonly FileCheck[]): Verdict {
  for (const r of ['not_met', 'your_call', 'cant_check'] as const) if (checks.some((c) => c.result === r)) return r;
  return 'met';
}
