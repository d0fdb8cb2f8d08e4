// Drawn weights off the page's thread. The worker keeps the variable font's bytes and its ladder;
// the page asks for a stem and hears back only about the newest question: an answer for a weight
// the student has since moved past lands nowhere.
import { parseTypefaceBytes } from './fromBytes';
import { instanceMaker, sourceStem } from './drawnWeights';
import type { SourceTypeface } from './readTypeface';
import { WeightInstances, type MakeInstance, type StemAnswer } from './weightInstances';

export type WeightRequest =
  | { type: 'open'; bytes: ArrayBuffer; source: SourceTypeface; letters: string[] }
  | { type: 'forStem'; id: number; weight: number };

export type WeightResponse = { type: 'opened'; ok: boolean; reason?: string } | { type: 'answer'; id: number; answer: StemAnswer | null };

/** The worker's side: one ladder per opened font. `makeFor` is swapped only by tests. */
export function weightHandler(makeFor: (sfnt: Uint8Array, source: SourceTypeface, letters: string[]) => MakeInstance = (sfnt, source, letters) => instanceMaker(sfnt, source.family, letters)) {
  let ladder: Promise<WeightInstances | null> = Promise.resolve(null);
  return async (request: WeightRequest): Promise<WeightResponse> => {
    if (request.type === 'open') {
      const { source, letters } = request;
      ladder = (async () => {
        const stem = sourceStem(source);
        if (!source.wghtAxis || stem === null) return null;
        const { sfnt } = await parseTypefaceBytes(request.bytes);
        return new WeightInstances(source.wghtAxis, { wght: source.wghtAxis.def, font: source, stem }, makeFor(sfnt, source, letters));
      })().catch(() => null);
      const opened = await ladder;
      return opened ? { type: 'opened', ok: true } : { type: 'opened', ok: false, reason: 'this typeface has no weight axis the studio can draw from' };
    }
    const opened = await ladder;
    return { type: 'answer', id: request.id, answer: opened ? await opened.forStem(request.weight) : null };
  };
}

export type WeightWorkerFactory = () => Worker;
export const defaultWeightWorker: WeightWorkerFactory = () => new Worker(new URL('./weights.worker.ts', import.meta.url), { type: 'module' });

export class WeightWork {
  private worker: Worker | null = null;
  private next = 1;
  private newest = 0;
  private pending = new Map<number, (answer: StemAnswer | null) => void>();

  constructor(private readonly factory: WeightWorkerFactory = defaultWeightWorker) {}

  /** Starts a ladder for a read variable source; its bytes move to the worker. */
  open(bytes: ArrayBuffer, source: SourceTypeface, letters: string[]): void {
    this.stop();
    const worker = this.factory();
    worker.onmessage = (event: MessageEvent<WeightResponse>) => {
      const r = event.data;
      if (r.type !== 'answer') return;
      const resolve = this.pending.get(r.id);
      this.pending.delete(r.id);
      resolve?.(r.id === this.newest ? r.answer : null);
    };
    worker.onerror = () => this.stop();
    worker.postMessage({ type: 'open', bytes, source, letters } satisfies WeightRequest, [bytes]);
    this.worker = worker;
  }

  /** The drawn instance for a stem; null when none, when stopped, or when a newer ask replaced it. */
  forStem(weight: number): Promise<StemAnswer | null> {
    if (!this.worker) return Promise.resolve(null);
    const id = this.next++;
    this.newest = id;
    // An older question still out will hear null the moment its answer arrives.
    return new Promise((resolve) => {
      this.pending.set(id, resolve);
      this.worker!.postMessage({ type: 'forStem', id, weight } satisfies WeightRequest);
    });
  }

  stop(): void {
    this.worker?.terminate();
    this.worker = null;
    this.newest = 0;
    for (const resolve of this.pending.values()) resolve(null);
    this.pending.clear();
  }
}
