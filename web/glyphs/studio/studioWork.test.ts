import { describe, expect, it } from 'vitest';
import { StaleWork, StudioWork, type WorkRequest, type WorkResponse } from './studioWork';

/** A worker whose answers the test releases one by one, in the order the requests arrived. */
class HeldWorker {
  onmessage: ((e: MessageEvent<WorkResponse>) => void) | null = null;
  onerror: ((e: ErrorEvent) => void) | null = null;
  held: WorkRequest[] = [];
  terminated = false;
  postMessage(request: WorkRequest) {
    this.held.push(request);
  }
  answerNext() {
    const r = this.held.shift()!;
    this.onmessage!({ data: { id: r.id, ok: true, task: 'generate', result: { [String(r.id)]: [] } } } as unknown as MessageEvent<WorkResponse>);
  }
  terminate() {
    this.terminated = true;
  }
}

const input = { params: {} as never, overrides: {}, letters: ['a'] };
const settle = <T>(p: Promise<T>) => p.then((v) => ({ v }), (e: unknown) => ({ e }));

describe('studio work lanes', () => {
  it('the newest request wins: a running answer goes stale, a waiting one is replaced', async () => {
    const worker = new HeldWorker();
    const work = new StudioWork(() => worker as unknown as Worker);
    const first = settle(work.run('regenerate', 'generate', input));
    const second = settle(work.run('regenerate', 'generate', input));
    const third = settle(work.run('regenerate', 'generate', input));
    // Only the first went to the worker; the second waited and was replaced by the third.
    expect(worker.held.map((r) => r.id)).toEqual([1]);
    expect(await second).toEqual({ e: expect.any(StaleWork) });
    worker.answerNext();
    expect(await first).toEqual({ e: expect.any(StaleWork) });
    expect(worker.held.map((r) => r.id)).toEqual([3]);
    worker.answerNext();
    expect(await third).toEqual({ v: { 3: [] } });
  });

  it('lanes do not replace each other, and a stop ends the worker and every job in flight', async () => {
    const worker = new HeldWorker();
    const work = new StudioWork(() => worker as unknown as Worker);
    const proof = settle(work.run('proof', 'generate', input));
    const regen = settle(work.run('regenerate', 'generate', input));
    expect(worker.held).toHaveLength(2);
    worker.answerNext();
    expect(await proof).toEqual({ v: { 1: [] } });
    work.stop();
    expect(await regen).toEqual({ e: expect.any(StaleWork) });
    expect(worker.terminated).toBe(true);
  });
});
