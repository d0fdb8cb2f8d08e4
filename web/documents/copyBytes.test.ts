import { describe, expect, it } from 'vitest';
import { copyInSlices } from './copyBytes';

const bytesOf = (length: number) => Uint8Array.from({ length }, (_, i) => (i * 7 + 3) % 256);

describe('copyInSlices', () => {
  it.each([
    ['empty', 0],
    ['shorter than a slice', 3],
    ['exactly one slice', 4],
    ['slices and a remainder', 10],
    ['whole slices', 12],
  ])('copies %s byte for byte into a buffer of its own', async (_, length) => {
    const source = bytesOf(length);
    const copy = await copyInSlices(source, 4);
    expect([...copy]).toEqual([...source]);
    expect(copy.buffer).not.toBe(source.buffer);
    // The caller's bytes survive the copy being handed away (pdf.js detaches what it is given).
    structuredClone(copy, { transfer: [copy.buffer] });
    expect([...source]).toEqual([...bytesOf(length)]);
  });

  it('copies only the viewed part of a larger buffer', async () => {
    const view = bytesOf(20).subarray(5, 15);
    const copy = await copyInSlices(view, 4);
    expect(copy.byteLength).toBe(copy.buffer.byteLength);
    expect([...copy]).toEqual([...view]);
  });

  it('gives waiting work its turn between slices, and none when one slice is enough', async () => {
    const turnsDuring = async (length: number) => {
      let turned = false;
      setTimeout(() => (turned = true), 0);
      await copyInSlices(bytesOf(length), 4);
      return turned;
    };
    expect(await turnsDuring(4)).toBe(false);
    expect(await turnsDuring(9)).toBe(true);
  });
});
