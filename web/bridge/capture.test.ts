import { describe, expect, it } from 'vitest';
import { isCaptureCancelled, isCaptureNotGranted } from './capture';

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
