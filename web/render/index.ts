// Image rendering, loaded on first use.
import { saveBlob } from '../kit/exportKit';
import { imageFileName } from './names';
import { renderPoster } from './poster';
import { renderSpecimen, renderSpecimen2Up, type RenderRequest } from './specimen';

export { renderSpecimen, renderSpecimen2Up } from './specimen';
export { renderWordmarkExport, downloadWordmark } from './wordmark';
export { renderPoster } from './poster';
export type { RenderRequest } from './specimen';

export function downloadBlob(blob: Blob, filename: string): void {
  saveBlob(blob, filename);
}

export async function downloadSpecimen(r: RenderRequest, download = downloadBlob): Promise<string> {
  const name = imageFileName(r.font.family, 'specimen');
  download(await renderSpecimen(r), name);
  return name;
}

export async function downloadSpecimen2Up(r: RenderRequest, download = downloadBlob): Promise<string> {
  const name = imageFileName(r.font.family, 'specimen-2up');
  download(await renderSpecimen2Up(r), name);
  return name;
}

export type CompositionKind = 'poster';

export function compositionLabel(kind: CompositionKind): string {
  return { poster: 'editorial poster' }[kind];
}

export function renderComposition(kind: CompositionKind, r: RenderRequest): Promise<Blob> {
  return { poster: renderPoster }[kind](r);
}

export async function downloadComposition(kind: CompositionKind, r: RenderRequest, download = downloadBlob): Promise<string> {
  const name = imageFileName(r.font.family, kind);
  download(await renderComposition(kind, r), name);
  return name;
}
