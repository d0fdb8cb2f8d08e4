// The letter measures of the legibility report, taken off the page's thread: outlining and merging
// eight letters twice (the design's and the typeface's) takes longer than a frame. One worker stays
// open; only the newest question's answer is delivered.
import { fitDesign } from '../spacing';
import type { SpacingDials } from '../spacing';
import type { GlyphParams, Stroke } from '../types';
import { letterMeasures, type LetterMeasures } from './measures';

export interface MeasureRequest {
  id: number;
  /** The design's letters (H, x, n, o, e, c, O, I). */
  letters: Record<string, Stroke[]>;
  /** The same letters as the typeface drew them, or null without one. */
  source: Record<string, Stroke[]> | null;
  params: GlyphParams;
  spacing: SpacingDials;
}

export interface MeasureAnswer {
  id: number;
  e: LetterMeasures | null;
  t: LetterMeasures | null;
  /** The H's two side bearings together, em; absent without an H. */
  gapHH?: number;
}

/** The worker's side, plain so it can be tested without one. */
export function measureLetters(request: MeasureRequest): MeasureAnswer {
  const e = letterMeasures(request.letters);
  const t = request.source ? letterMeasures(request.source) : null;
  const H = request.letters.H;
  let gapHH: number | undefined;
  if (H?.length) {
    const fit = fitDesign({ H }, request.params, request.spacing).fits.H;
    if (fit) gapHH = fit.lsb + fit.rsb;
  }
  return { id: request.id, e, t, ...(gapHH !== undefined ? { gapHH } : {}) };
}

export type MeasureWorkerFactory = () => Worker;
const defaultFactory: MeasureWorkerFactory = () => new Worker(new URL('./legibility.worker.ts', import.meta.url), { type: 'module' });

export class LegibilityWork {
  private worker: Worker | null = null;
  private next = 1;
  private newest = 0;
  private waiting: ((answer: MeasureAnswer | null) => void) | null = null;

  constructor(private readonly factory: MeasureWorkerFactory = defaultFactory) {}

  /** The measures; null when a newer question replaced this one, or when the worker failed. */
  measure(request: Omit<MeasureRequest, 'id'>): Promise<MeasureAnswer | null> {
    this.waiting?.(null);
    const id = this.next++;
    this.newest = id;
    if (!this.worker) {
      const worker = this.factory();
      worker.onmessage = (event: MessageEvent<MeasureAnswer>) => {
        if (event.data.id !== this.newest) return;
        const resolve = this.waiting;
        this.waiting = null;
        resolve?.(event.data);
      };
      worker.onerror = () => {
        const resolve = this.waiting;
        this.stop();
        resolve?.(null);
      };
      this.worker = worker;
    }
    return new Promise((resolve) => {
      this.waiting = resolve;
      this.worker!.postMessage({ ...request, id } satisfies MeasureRequest);
    });
  }

  stop(): void {
    this.worker?.terminate();
    this.worker = null;
    this.waiting?.(null);
    this.waiting = null;
  }
}
