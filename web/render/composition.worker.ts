// Draws compositions off the page's thread: the picked face arrives as bytes once and is kept in a
// small set of recent faces; requests run one at a time, and a cancelled one is skipped.
import { createFaceLru } from '../library/faceLru';
import { COMPOSITION_SIZE } from './composition';
import { DRAW } from './draw';
import type { RenderMessage, RenderReply } from './renderWork';

interface RenderScope {
  fonts?: FontFaceSet;
  onmessage: ((event: MessageEvent<RenderMessage>) => void) | null;
  postMessage(reply: RenderReply): void;
}
const scope = self as unknown as RenderScope;
const faces = new Map<string, FontFace>();
const recent = createFaceLru(8, (family) => {
  const face = faces.get(family);
  faces.delete(family);
  if (face) scope.fonts?.delete(face);
});
const cancelled = new Set<number>();

function supported(): boolean {
  if (typeof OffscreenCanvas === 'undefined' || typeof FontFace === 'undefined' || !scope.fonts) return false;
  const probe = new OffscreenCanvas(1, 1);
  return typeof probe.convertToBlob === 'function' && probe.getContext('2d') !== null;
}
const canDraw = supported();

async function render(m: Extract<RenderMessage, { type: 'render' }>): Promise<RenderReply> {
  if (!canDraw) return { id: m.id, unsupported: true };
  const need = m.fonts.filter((f) => !faces.has(f.family) && !f.bytes).map((f) => f.family);
  if (need.length > 0) return { id: m.id, need };
  for (const font of m.fonts) {
    if (!faces.has(font.family)) {
      const face = new FontFace(font.family, font.bytes!, font.descriptors);
      await face.load();
      scope.fonts!.add(face);
      faces.set(font.family, face);
    }
    recent.touch(font.family);
  }
  if (cancelled.delete(m.id)) return { id: m.id, cancelled: true };
  const { width, height } = COMPOSITION_SIZE;
  const canvas = new OffscreenCanvas(Math.round(width * m.scale), Math.round(height * m.scale));
  const ctx = canvas.getContext('2d')!;
  ctx.scale(m.scale, m.scale);
  DRAW[m.kind](ctx, m.input);
  return { id: m.id, ok: true, blob: await canvas.convertToBlob({ type: 'image/png' }) };
}

let queue = Promise.resolve();
scope.onmessage = (event: MessageEvent<RenderMessage>) => {
  const m = event.data;
  if (m.type === 'cancel') {
    cancelled.add(m.id);
    return;
  }
  queue = queue.then(async () => {
    let reply: RenderReply;
    try {
      reply = await render(m);
    } catch (error) {
      reply = { id: m.id, ok: false, error: error instanceof Error ? error.message : String(error) };
    }
    cancelled.delete(m.id);
    scope.postMessage(reply);
  });
};
