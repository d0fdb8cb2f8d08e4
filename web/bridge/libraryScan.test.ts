import { describe, expect, it, vi } from 'vitest';
import { readRecordLines, scanRecords } from './libraryScan';
import type { Fetch } from './shellRoute';

function streamOf(chunks: Uint8Array[]): ReadableStream<Uint8Array> {
  return new ReadableStream({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(chunk);
      controller.close();
    },
  });
}

const records = [
  { id: '/f/Café.ttf#0', family: 'Café Sans' },
  { id: '/f/漢字.ttc#2', family: '源ノ角ゴシック' },
  { id: '/f/last.otf#0', family: 'Last' },
];
const text = records.map((r) => JSON.stringify(r)).join('\n') + '\n';
const bytes = new TextEncoder().encode(text);

describe('readRecordLines', () => {
  it.each([
    ['one chunk', [bytes.length]],
    ['every byte apart, splitting characters and lines', Array.from(bytes, () => 1)],
    ['uneven pieces', [5, 17, 1, 40, bytes.length]],
  ])('reads the records whatever the chunks: %s', async (_label, sizes) => {
    const chunks: Uint8Array[] = [];
    let at = 0;
    for (const size of sizes) {
      if (at >= bytes.length) break;
      chunks.push(bytes.slice(at, at + size));
      at += size;
    }
    expect(await readRecordLines(streamOf(chunks))).toEqual(records);
  });

  it('reads a chunk of megabytes whole, characters split wherever it is cut for decoding', async () => {
    // Lines of three-byte characters whose lengths are not a multiple of any power of two.
    const many = Array.from({ length: 20000 }, (_, n) => ({ id: `/f/${n}.ttf#0`, family: '漢字'.repeat(1 + (n % 7)) }));
    const body = new TextEncoder().encode(many.map((r) => JSON.stringify(r)).join('\n'));
    expect(body.length).toBeGreaterThan(1 << 20);
    expect(await readRecordLines(streamOf([body]))).toEqual(many);
  });

  it('reads a last line without its newline and skips empty lines', async () => {
    const body = new TextEncoder().encode('\n{"a":1}\n\n{"b":2}');
    expect(await readRecordLines(streamOf([body]))).toEqual([{ a: 1 }, { b: 2 }]);
  });

  it('gives the task back once a slice has run long, keeping each record within its slice', async () => {
    let otherTaskRan = false;
    setTimeout(() => (otherTaskRan = true), 0);
    const seen: boolean[] = [];
    const keptWhile: boolean[] = [];
    let clock = 0;
    // Every line takes 10 ms on this clock, longer than a slice.
    const kept = await readRecordLines(
      streamOf([bytes]),
      (record) => {
        keptWhile.push(otherTaskRan);
        return (record as { id: string }).id;
      },
      () => {
        seen.push(otherTaskRan);
        return (clock += 10);
      },
    );
    expect(kept).toEqual(records.map((r) => r.id));
    expect(seen[0]).toBe(false);
    expect(seen.at(-1)).toBe(true);
    // The first record was kept before the other task had its turn, the last one after it.
    expect(keptWhile[0]).toBe(false);
    expect(keptWhile.at(-1)).toBe(true);
  });

  it('a damaged line rejects', async () => {
    await expect(readRecordLines(streamOf([new TextEncoder().encode('{"a":1}\n{"b":\n')]))).rejects.toThrow(SyntaxError);
  });
});

describe('scanRecords', () => {
  it('in the app window reads the lines the shell serves, asking as the loader', async () => {
    const fetch = vi.fn<Fetch>(async () => new Response(text, { headers: { 'Content-Type': 'application/x-ndjson' } }));
    const invoke = vi.fn();
    expect(await scanRecords(invoke, { servedByShell: true, fetch })).toEqual(records);
    expect(fetch).toHaveBeenCalledWith('/library-scan', { headers: { 'X-Typestead-Font': '1' }, cache: 'no-store' });
    expect(invoke).not.toHaveBeenCalled();
  });

  it("in the app window a refusal rejects with the shell's text", async () => {
    const refusal = "refused: fonts are served only to the app's own page";
    const fetch = vi.fn<Fetch>(async () => new Response(refusal, { status: 403 }));
    await expect(scanRecords(vi.fn(), { servedByShell: true, fetch })).rejects.toBe(refusal);
  });

  it('elsewhere asks scan_fonts', async () => {
    const invoke = vi.fn(async () => records);
    expect(await scanRecords(invoke, { servedByShell: false, fetch: vi.fn() })).toEqual(records);
    expect(invoke).toHaveBeenCalledWith('scan_fonts');
  });

  it.each([
    ['the lines the shell serves', true],
    ['scan_fonts', false],
  ])('hands each record of %s to the keeper, in order', async (_label, servedByShell) => {
    const fetch = vi.fn<Fetch>(async () => new Response(text));
    const invoke = vi.fn(async () => records);
    const kept = await scanRecords(invoke, { servedByShell, fetch }, (record) => `kept ${(record as { family: string }).family}`);
    expect(kept).toEqual(records.map((r) => `kept ${r.family}`));
  });

  it('rejects a scan_fonts answer that is not a list', async () => {
    await expect(scanRecords(vi.fn(async () => ({ id: 'x' })), { servedByShell: false, fetch: vi.fn() })).rejects.toThrow(
      'The font scan answered with something other than a list.',
    );
  });
});
