import { describe, expect, it } from 'vitest';
import { isCaptureCancelled, isCaptureNotGranted, reducedSize } from './capture';

const named = (name: string, message: string) => Object.assign(new Error(message), { name });

describe('capture errors', () => {
  it.each([
    [new Error('not-granted: allow screen recording in the system settings'), true, false],
    [new Error('capture-failed: the capture tool exited with 1'), false, false],
    [new Error('cancelled'), false, true],
    [new Error('the user Cancelled the selection'), false, true],
    [named('NotAllowedError', 'Permission denied'), false, true],
    [named('AbortError', 'The operation was aborted.'), false, true],
    [new Error('no display to capture'), false, false],
    ['cancelled', false, true],
  ])('%s → not granted %s, cancelled %s', (error, notGranted, cancelled) => {
    expect(isCaptureNotGranted(error)).toBe(notGranted);
    expect(isCaptureCancelled(error)).toBe(cancelled);
  });
});

describe('reducedSize', () => {
  it.each([
    ['a wide photo is bounded by its width', [6000, 4000], [1600, 1067]],
    ['a tall screenshot is bounded by its height', [1400, 12000], [187, 1600]],
    ['a small picture is never enlarged', [300, 200], [300, 200]],
    ['a one-pixel-wide strip keeps a pixel', [1, 50000], [1, 1600]],
  ])('%s', (_, [w, h], expected) => {
    const size = reducedSize(w, h);
    expect([size.width, size.height]).toEqual(expected);
  });
});
