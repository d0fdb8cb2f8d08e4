// The messages between the page and the composition worker.
import type { CompositionInput, CompositionKind } from './composition';

/** A face the worker draws with; bytes only when the worker said it lacks it. */
export interface WorkerFont {
  family: string;
  descriptors: FontFaceDescriptors;
  bytes?: ArrayBuffer;
}

export type RenderMessage =
  | { type: 'render'; id: number; kind: CompositionKind; input: CompositionInput; scale: number; fonts: WorkerFont[] }
  | { type: 'cancel'; id: number };

export type RenderReply =
  | { id: number; ok: true; blob: Blob }
  | { id: number; ok: false; error: string }
  /** The worker lacks these faces: the page sends their bytes with the same request. */
  | { id: number; need: string[] }
  /** This engine cannot draw text in a worker: the page draws itself. */
  | { id: number; unsupported: true }
  | { id: number; cancelled: true };
