// The stage's image exports: the render module is fetched on the first click.
import type { UiFont } from '../library/uiFont';
import type { Recipe } from '../recipes/recipe';

export type ExportWhat = 'wordmark' | 'specimen' | '2-up';

export type ExportState =
  | { kind: 'idle' }
  | { kind: 'rendering'; what: ExportWhat }
  | { kind: 'done'; what: ExportWhat; note?: string }
  | { kind: 'error'; what: ExportWhat; message: string };

/** "↗ specimen" exports the chosen composition; the editorial poster is the one there is. */
export const SPECIMEN_COMPOSITION = 'poster' as const;

/** What the failure panel and status line call each export. */
export const EXPORT_NAMES: Record<ExportWhat, string> = { wordmark: 'wordmark', specimen: SPECIMEN_COMPOSITION, '2-up': '2-up' };

export const EXPORT_ACTIONS: Record<ExportWhat, string> = {
  wordmark: 'wordmark-export',
  specimen: `specimen-${SPECIMEN_COMPOSITION}-export`,
  '2-up': 'specimen-2up-export',
};

export const EXPORT_LOGS: Record<ExportWhat, string> = {
  wordmark: '[wordmark] failed for',
  specimen: '[specimen] failed for',
  '2-up': '[specimen-2up] failed for',
};

export interface ExportInput {
  font: UiFont;
  recipe: Recipe;
  text: string;
  color: string | null;
  download(blob: Blob, filename: string): void;
}

/** An upright face is never slanted by the canvas: the PNG is italic only when the face is. */
export function isItalicFace(font: Pick<UiFont, 'style'>): boolean {
  return /italic|oblique/i.test(font.style);
}

/** Runs one export; resolves to a note for the status line ("wght not carried into the png"). */
export async function runExport(what: ExportWhat, input: ExportInput): Promise<string | undefined> {
  const render = await import('../render');
  const request = { font: input.font, recipe: input.recipe, headline: input.text || undefined };
  if (what === 'specimen') {
    await render.downloadComposition(SPECIMEN_COMPOSITION, request, input.download);
    return undefined;
  }
  if (what === '2-up') {
    await render.downloadSpecimen2Up(request, input.download);
    return undefined;
  }
  const { notCarried } = await render.downloadWordmark(
    {
      font: input.font,
      text: input.text,
      tracking: input.recipe.tracking,
      axes: input.recipe.axis,
      italic: isItalicFace(input.font),
      color: input.color ?? undefined,
    },
    input.download,
  );
  return notCarried.length > 0 ? `${notCarried.map((a) => a.tag).join(', ')} not carried into the png` : undefined;
}

export function exportStatus(s: ExportState): string | null {
  if (s.kind === 'idle') return null;
  const noun = s.what === 'wordmark' ? 'wordmark' : 'specimen';
  if (s.kind === 'rendering') return `rendering ${noun}…`;
  if (s.kind === 'done') return s.note ? `✓ ${noun} saved · ${s.note}` : `✓ ${noun} saved`;
  return `${EXPORT_NAMES[s.what]} failed · see below`;
}

export const EXPORT_PANEL = {
  kind: 'export-failure' as const,
  badge: 'export failed',
  subline:
    'Your work is fine. The recipe is intact and the typeface is still in your library. The image could not be rendered or saved this time.',
  steps: [
    'Try once more. Images render fresh on each click; a tab that was asleep or a typeface still loading clears on retry.',
    'Make sure your browser allows downloads from this site. Look for a blocked-download badge in the address bar (right side, looks like a tiny down-arrow). If present, click it and choose Allow.',
    'If the detail below says the typeface could not be loaded, the image would have been set in a stand-in face and was refused. Pick the typeface again from the library, or grant font access once more, then retry.',
  ],
};
