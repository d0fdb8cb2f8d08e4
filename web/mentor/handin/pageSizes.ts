// Page sizes in words: grouped, with runs of pages, and the one hint that most likely fixes a
// wrong size.
import type { FileRules } from './rules';
import type { PageSize } from './readHandIn';

const TOLERANCE = 0.02;
const fmt = (n: number) => String(Math.round(n * 100) / 100);

export const sameSize = (a: PageSize, b: PageSize) => Math.abs(a.widthIn - b.widthIn) <= TOLERANCE && Math.abs(a.heightIn - b.heightIn) <= TOLERANCE;
export const sizeWords = (p: PageSize) => `${fmt(p.widthIn)} x ${fmt(p.heightIn)} in`;

/** "1 to 3, 5 and 7" */
export function pageRuns(pages: readonly number[]): string {
  const runs: string[] = [];
  for (let i = 0; i < pages.length; ) {
    let j = i;
    while (j + 1 < pages.length && pages[j + 1] === pages[j] + 1) j++;
    runs.push(j > i ? `${pages[i]} to ${pages[j]}` : String(pages[i]));
    i = j + 1;
  }
  return runs.length <= 1 ? runs.join('') : `${runs.slice(0, -1).join(', ')} and ${runs.at(-1)}`;
}

export function describePageSizes(sizes: readonly PageSize[], total: number): string {
  const groups: { size: PageSize; pages: number[] }[] = [];
  sizes.forEach((s, i) => {
    const g = groups.find((x) => sameSize(x.size, s));
    if (g) g.pages.push(i + 1);
    else groups.push({ size: s, pages: [i + 1] });
  });
  let text: string;
  if (sizes.length === 1) text = `The page is ${sizeWords(sizes[0])}.`;
  else if (groups.length === 1) text = `All ${sizes.length} pages are ${sizeWords(sizes[0])}.`;
  else text = groups.map((g) => (g.pages.length === 1 ? `Page ${g.pages[0]} is ${sizeWords(g.size)}.` : `Pages ${pageRuns(g.pages)} are ${sizeWords(g.size)}.`)).join(' ');
  if (sizes.length < total) text += ` Typestead measured the first ${sizes.length} pages.`;
  return text;
}

export function pageSizeHint(sizes: readonly PageSize[], rules: FileRules): string {
  const w = rules.pageWidthIn;
  const h = rules.pageHeightIn;
  const setup = 'Change the page size in File > Document Setup, then export again.';
  if (!w || !h) {
    const want = rules.orientation === 'landscape' ? 'Landscape (wider than tall)' : 'Portrait (taller than wide)';
    return `In File > Document Setup, click the ${want} Orientation, then export again.`;
  }
  const wrong = sizes.find((p) => !(Math.abs(p.widthIn - w) <= TOLERANCE && Math.abs(p.heightIn - h) <= TOLERANCE)) ?? sizes[0];
  if (Math.abs(wrong.widthIn - h) <= TOLERANCE && Math.abs(wrong.heightIn - w) <= TOLERANCE) {
    return 'The page is turned the other way. In File > Document Setup, click the other Orientation, then export again.';
  }
  if (Math.abs(wrong.widthIn - 2 * w) <= TOLERANCE && Math.abs(wrong.heightIn - h) <= TOLERANCE) {
    return 'The pages were exported as spreads. In the Export Adobe PDF window, under Export As, choose Pages, not Spreads.';
  }
  const dx = wrong.widthIn - w;
  const dy = wrong.heightIn - h;
  if (dx > 0.05 && dy > 0.05 && dx <= 3 && dy <= 3 && Math.abs(dx - dy) <= 0.3) {
    // With bleed in the brief, the bleed is right; only the marks make the page bigger.
    return rules.bleedIn
      ? 'The pages carry printer\'s marks. In the Export Adobe PDF window, under Marks and Bleeds, untick All Printer\'s Marks and keep Use Document Bleed Settings.'
      : 'The pages are a little bigger all round: printer\'s marks or bleed were exported. In the Export Adobe PDF window, under Marks and Bleeds, untick All Printer\'s Marks and set the bleed to 0.';
  }
  return setup;
}
