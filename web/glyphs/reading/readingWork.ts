// Reads a typeface off the page's thread: the worker parses, reads, measures and seeds, and posts
// back plain data. A newer request, or `stop`, makes an earlier answer land nowhere.
import type { GlyphParams } from '../types';
import type { SourceTypeface } from './readTypeface';

export interface ReadingRequest {
  id: number;
  bytes: ArrayBuffer;
  family: string;
  classification: string | null;
  letters: string[];
}

export type ReadingResponse =
  | { id: number; ok: true; source: SourceTypeface; seed: GlyphParams; measured: string[]; guessed: string[] }
  | { id: number; ok: false; reason: string };

export type ReadingWorkerFactory = () => Worker;
export const defaultReadingWorker: ReadingWorkerFactory = () => new Worker(new URL('./reading.worker.ts', import.meta.url), { type: 'module' });

export class ReadingWork {
  private worker: Worker | null = null;
  private next = 1;
  private current = 0;
  constructor(private readonly factory: ReadingWorkerFactory = defaultReadingWorker) {}

  /** Resolves with the answer, or null when a newer request or `stop` replaced this one. */
  read(request: Omit<ReadingRequest, 'id'>): Promise<ReadingResponse | null> {
    this.stop();
    const id = this.next++;
    this.current = id;
    const worker = this.factory();
    this.worker = worker;
    return new Promise((resolve) => {
      worker.onmessage = (event: MessageEvent<ReadingResponse>) => {
        if (this.current !== id) return resolve(null);
        this.worker = null;
        worker.terminate();
        resolve(event.data);
      };
      worker.onerror = () => {
        if (this.current !== id) return resolve(null);
        this.worker = null;
        worker.terminate();
        resolve({ id, ok: false, reason: 'the reader stopped unexpectedly' });
      };
      worker.postMessage({ ...request, id }, [request.bytes]);
    });
  }

  stop(): void {
    this.current = 0;
    this.worker?.terminate();
    this.worker = null;
  }
}
