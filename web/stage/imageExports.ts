// The stage's image exports: the render module is fetched on the first click.
import type { UiFont } from '../library/uiFont';
import type { Recipe } from '../recipes/recipe';

export type CompositionKind = 'poster' | 'spread' | 'screen';

/** "↗ specimen" exports the composition chosen under the tuning panel. */
export type ExportWhat = 'wordmark' | '2-up' | CompositionKind;

export type ExportState =
  | { kind: 'idle' }
  | { kind: 'rendering'; what: ExportWhat }
  | { kind: 'done'; what: ExportWhat; note?: string }
  | { kind: 'error'; what: ExportWhat; message: string };

const isComposition = (what: ExportWhat): what is CompositionKind => what !== 'wordmark' && what !== '2-up';

/** What the failure panel and status line call each export: the composition kind, "2-up" or "wordmark". */
export function exportName(what: ExportWhat): string {
  return what;
}

export function exportAction(what: ExportWhat): string {
  return what === 'wordmark' ? 'wordmark-export' : what === '2-up' ? 'specimen-2up-export' : `specimen-${what}-export`;
}

export function exportLog(what: ExportWhat): string {
  return what === 'wordmark' ? '[wordmark] failed for' : what === '2-up' ? '[specimen-2up] failed for' : '[specimen] failed for';
}

export interface ExportInput {
  font: UiFont;
  recipe: Recipe;
  text: string;
  /** The custom headline of the compositions; empty uses the wordmark text. */
  headline?: string;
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
  const request = { font: input.font, recipe: input.recipe, headline: input.headline || input.text || undefined };
  if (isComposition(what)) {
    await render.downloadComposition(what, request, input.download);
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
  return `${exportName(s.what)} failed · see below`;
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
