// Shared timing for the in-process TypeScript benchmarks.

/** Mean milliseconds per call, after one warm-up call, running for at least minMs and five calls. */
export function timeOf(run: () => unknown, minMs: number): number {
  run();
  let calls = 0;
  const start = performance.now();
  let elapsed = 0;
  while (elapsed < minMs || calls < 5) {
    run();
    calls++;
    elapsed = performance.now() - start;
  }
  return elapsed / calls;
}
