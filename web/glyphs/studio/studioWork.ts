// The page's side of the studio worker: one request per task kind in flight, newer requests make
// older results stale (they are dropped, never shown over newer work), and a stop ends the worker.
import type { StudioBuildInput, SkippedLetter } from '../build';
import type { StudioCheck } from '../checks/validateStudio';
import type { GlyphParams, Stroke } from '../types';
import type { SpacingDials } from '../spacing';
import type { Overrides } from './designStore';
import type { SourceBinding } from '../reading/binding';

export type WorkRequest =
  | { id: number; task: 'font'; input: StudioBuildInput }
  | { id: number; task: 'kit'; input: StudioBuildInput & { overrides?: unknown } }
  | { id: number; task: 'check'; input: { strokesByLetter: StudioBuildInput['strokesByLetter'] } }
  | { id: number; task: 'generate'; input: { params: GlyphParams; overrides: Overrides; letters: string[]; source?: SourceBinding | null } }
  | { id: number; task: 'fit'; input: { strokesByLetter: StudioBuildInput['strokesByLetter']; params: GlyphParams; spacing: SpacingDials } };

/** The automatic spacing of a design: each letter's side bearings and the automatic pairs. */
export interface AutoSpacing {
  bearings: Record<string, { lsb: number; rsb: number }>;
  kern: Record<string, number>;
}

export interface FontWork {
  bytes: Uint8Array;
  filename: string;
  glyphCount: number;
  skipped: string[];
  skipReasons: SkippedLetter[];
  family: string;
  unitsPerEm: number;
  /** Kerned pairs as written: [pair, value in font units]. */
  kerning: [string, number][];
}
export interface KitWork {
  bytes: Uint8Array;
  filename: string;
  fontFilename: string;
  glyphCount: number;
  skipped: string[];
}

export type WorkResponse =
  | { id: number; ok: true; task: 'font'; result: FontWork }
  | { id: number; ok: true; task: 'kit'; result: KitWork }
  | { id: number; ok: true; task: 'check'; result: StudioCheck }
  | { id: number; ok: true; task: 'generate'; result: Record<string, Stroke[]> }
  | { id: number; ok: true; task: 'fit'; result: AutoSpacing }
  | { id: number; ok: false; message: string };

type Task = WorkRequest['task'];
type ResultOf<T extends Task> = T extends 'font' ? FontWork : T extends 'kit' ? KitWork : T extends 'generate' ? Record<string, Stroke[]> : T extends 'fit' ? AutoSpacing : StudioCheck;

/** A late answer to a request that a newer one of the same lane replaced. */
export class StaleWork extends Error {
  constructor() {
    super('replaced by newer work');
    this.name = 'StaleWork';
  }
}

export type WorkerFactory = () => Worker;

export const defaultWorker: WorkerFactory = () => new Worker(new URL('./studio.worker.ts', import.meta.url), { type: 'module' });

interface Job {
  id: number;
  lane: string;
  request: WorkRequest;
  resolve: (v: unknown) => void;
  reject: (e: Error) => void;
}

/**
 * Lanes keep unrelated work apart: the live proof and an export both build fonts, and a new proof
 * must not drop an export the student is waiting for. Within a lane at most one job runs and one
 * waits: a newer request replaces the waiting one, and makes the running one's answer stale, so a
 * burst of edits costs at most two builds.
 */
export class StudioWork {
  private worker: Worker | null = null;
  private nextId = 1;
  private running = new Map<string, Job>();
  private waiting = new Map<string, Job>();

  constructor(private readonly factory: WorkerFactory = defaultWorker) {}

  private ensure(): Worker {
    if (this.worker) return this.worker;
    const worker = this.factory();
    worker.onmessage = (event: MessageEvent<WorkResponse>) => this.answer(event.data);
    worker.onerror = (event) => {
      event.preventDefault?.();
      const error = new Error(event.message || 'The font builder stopped unexpectedly.');
      for (const job of [...this.running.values(), ...this.waiting.values()]) job.reject(error);
      this.running.clear();
      this.waiting.clear();
      this.worker?.terminate();
      this.worker = null;
    };
    this.worker = worker;
    return worker;
  }

  private answer(r: WorkResponse): void {
    const job = [...this.running.values()].find((j) => j.id === r.id);
    if (!job) return;
    this.running.delete(job.lane);
    const next = this.waiting.get(job.lane);
    if (next) {
      job.reject(new StaleWork());
      this.waiting.delete(job.lane);
      this.start(next);
    } else if (r.ok) job.resolve(r.result);
    else job.reject(new Error(r.message));
  }

  private start(job: Job): void {
    this.running.set(job.lane, job);
    this.ensure().postMessage(job.request);
  }

  /** Runs a task in a lane; resolves with its result, or rejects with StaleWork when replaced. */
  run<T extends Task>(lane: string, task: T, input: Extract<WorkRequest, { task: T }>['input']): Promise<ResultOf<T>> {
    return new Promise<ResultOf<T>>((resolve, reject) => {
      const id = this.nextId++;
      const job: Job = { id, lane, request: { id, task, input } as WorkRequest, resolve: resolve as (v: unknown) => void, reject };
      if (!this.running.has(lane)) return this.start(job);
      this.waiting.get(lane)?.reject(new StaleWork());
      this.waiting.set(lane, job);
    });
  }

  /** Ends the worker and everything in flight. */
  stop(): void {
    for (const job of [...this.running.values(), ...this.waiting.values()]) job.reject(new StaleWork());
    this.running.clear();
    this.waiting.clear();
    this.worker?.terminate();
    this.worker = null;
  }
}
