// Image rendering, loaded on first use.
import { saveBlob } from '../kit/exportKit';
import { faceDescriptors } from '../library/registerFace';
import type { UiFont } from '../library/uiFont';
import { instanceBytes, sourceBytes } from '../stage/instances';
import { canvasScale, createCanvas, toPng } from './canvas';
import { COMPOSITION_SIZE, type CompositionInput, type CompositionKind } from './composition';
import { DRAW } from './draw';
import { loadUiFaces, readyFace, type ReadyFace } from './faces';
import { imageFileName, issueNumber } from './names';
import { renderOffThread, type FontSource } from './offThread';
import { phoneDate } from './screen';
import { renderSpecimen, renderSpecimen2Up, type RenderRequest } from './specimen';

export { renderSpecimen, renderSpecimen2Up } from './specimen';
export { renderWordmarkExport, downloadWordmark } from './wordmark';
export type { RenderRequest } from './specimen';
export type { CompositionKind } from './composition';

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

const LABELS: Record<CompositionKind, string> = { poster: 'editorial poster', spread: 'magazine spread', screen: 'app screen' };

export function compositionLabel(kind: CompositionKind): string {
  return LABELS[kind];
}

export function compositionInput(r: RenderRequest, face: ReadyFace, today = new Date()): CompositionInput {
  return {
    family: r.font.family,
    style: r.font.style,
    recipe: { tracking: r.recipe.tracking, leading: r.recipe.leading },
    headline: r.headline,
    caption: r.caption,
    issue: r.issue ?? issueNumber(r.font.family),
    today: phoneDate(today),
    face: { families: face.families, weight: face.plan.weight, stretch: face.plan.stretch, carried: face.plan.carried, notCarried: face.plan.notCarried },
  };
}

/**
 * The faces a worker needs to draw exactly what the page would: the face's own file and its
 * instance. Null when a face is known only by name (catalogue and browser faces): only the page
 * can draw those.
 */
function workerSources(font: UiFont, face: ReadyFace): FontSource[] | null {
  if (!font.loadBlob || font.source === 'google') return null;
  const sources: FontSource[] = [{ family: font.id, descriptors: faceDescriptors(font.axes), bytes: () => sourceBytes(font) }];
  if (face.plan.instanced) {
    const bytes = instanceBytes(face.plan.instanced);
    if (!bytes) return null;
    sources.push({ family: face.plan.instanced, descriptors: {}, bytes: async () => bytes });
  }
  return sources;
}

function drawOnPage(kind: CompositionKind, input: CompositionInput): Promise<Blob> {
  const { canvas, ctx } = createCanvas(COMPOSITION_SIZE.width, COMPOSITION_SIZE.height, canvasScale());
  DRAW[kind](ctx, input);
  return toPng(canvas);
}

export async function renderComposition(kind: CompositionKind, r: RenderRequest, signal?: AbortSignal): Promise<Blob> {
  const face = await readyFace(r.font, r.recipe.axis);
  await loadUiFaces();
  const input = compositionInput(r, face);
  const sources = workerSources(r.font, face);
  const drawn = sources ? await renderOffThread(kind, input, canvasScale(), sources, signal) : null;
  return drawn ?? drawOnPage(kind, input);
}

export const renderPoster = (r: RenderRequest, signal?: AbortSignal) => renderComposition('poster', r, signal);
export const renderSpread = (r: RenderRequest, signal?: AbortSignal) => renderComposition('spread', r, signal);
export const renderScreen = (r: RenderRequest, signal?: AbortSignal) => renderComposition('screen', r, signal);

export async function downloadComposition(kind: CompositionKind, r: RenderRequest, download = downloadBlob): Promise<string> {
  const name = imageFileName(r.font.family, kind);
  download(await renderComposition(kind, r), name);
  return name;
}
