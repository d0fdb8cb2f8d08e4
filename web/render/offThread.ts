// The page's side of the composition worker. Resolves to null when drawing there is not possible
// (no worker, or an engine that cannot draw text in one), and the caller draws on the page instead.
import type { CompositionInput, CompositionKind } from './composition';
import type { RenderMessage, RenderReply, WorkerFont } from './renderWork';

export interface FontSource {
  family: string;
  descriptors: FontFaceDescriptors;
  bytes(): Promise<Uint8Array>;
}

export type WorkerFactory = () => Worker;

export const defaultRenderWorker: WorkerFactory = () => new Worker(new URL('./composition.worker.ts', import.meta.url), { type: 'module', name: 'compositions' });

let worker: Worker | null = null;
let unsupported = false;
let nextId = 1;
const waiting = new Map<number, (reply: RenderReply) => void>();

function connect(factory: WorkerFactory): Worker | null {
  if (unsupported) return null;
  if (worker) return worker;
  try {
    worker = factory();
  } catch {
    unsupported = true;
    return null;
  }
  worker.onmessage = (event: MessageEvent<RenderReply>) => {
    waiting.get(event.data.id)?.(event.data);
    waiting.delete(event.data.id);
  };
  worker.onerror = () => {
    // A worker that fails to start or crashes answers nothing more: the page draws from now on.
    unsupported = true;
    worker?.terminate();
    worker = null;
    for (const [id, answer] of waiting) answer({ id, unsupported: true });
    waiting.clear();
  };
  return worker;
}

function ask(w: Worker, message: RenderMessage, transfer: Transferable[]): Promise<RenderReply> {
  return new Promise((resolve) => {
    waiting.set(message.id, resolve);
    w.postMessage(message, transfer);
  });
}

export async function renderOffThread(
  kind: CompositionKind,
  input: CompositionInput,
  scale: number,
  sources: readonly FontSource[],
  signal?: AbortSignal,
  factory: WorkerFactory = defaultRenderWorker,
): Promise<Blob | null> {
  const w = connect(factory);
  if (!w) return null;
  const id = nextId++;
  const onAbort = () => w.postMessage({ type: 'cancel', id } satisfies RenderMessage);
  signal?.addEventListener('abort', onAbort, { once: true });
  try {
    let fonts: WorkerFont[] = sources.map((s) => ({ family: s.family, descriptors: s.descriptors }));
    let transfer: Transferable[] = [];
    for (;;) {
      const reply = await ask(w, { type: 'render', id, kind, input, scale, fonts }, transfer);
      if ('need' in reply) {
        // Copies, so the page's own cached bytes stay usable after the transfer.
        fonts = await Promise.all(
          sources.map(async (s) => (reply.need.includes(s.family) ? { family: s.family, descriptors: s.descriptors, bytes: (await s.bytes()).slice().buffer } : { family: s.family, descriptors: s.descriptors })),
        );
        transfer = fonts.flatMap((f) => (f.bytes ? [f.bytes] : []));
        continue;
      }
      if ('unsupported' in reply) {
        unsupported = true;
        return null;
      }
      if ('cancelled' in reply) throw new DOMException('The rendering was stopped.', 'AbortError');
      if (reply.ok) return reply.blob;
      throw new Error(reply.error);
    }
  } finally {
    signal?.removeEventListener('abort', onAbort);
  }
}
