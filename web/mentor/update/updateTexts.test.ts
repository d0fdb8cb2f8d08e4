import { describe, expect, it } from 'vitest';
import { failedText, failureReason, progressText } from './updateTexts';

describe('failureReason', () => {
  it.each([
    ['Signature check failed', "the download did not carry Typestead's signature, so it was not installed."],
    ['bad SIGNATURE', "the download did not carry Typestead's signature, so it was not installed."],
    ['write failed: No space left on device', 'there is not enough free disk space for the update.'],
    ['ENOSPC', 'there is not enough free disk space for the update.'],
    ['rename: Permission denied', 'Linux would not let Typestead Student replace itself where it is installed.'],
    ['Read-only file system', 'Linux would not let Typestead Student replace itself where it is installed.'],
    ['EPERM', 'Linux would not let Typestead Student replace itself where it is installed.'],
    ['the request timed out', 'the download could not finish. Check your internet connection.'],
    ['could not connect to host', 'the download could not finish. Check your internet connection.'],
    ['DNS lookup failed', 'the download could not finish. Check your internet connection.'],
    ['archive held a link out of the bundle', 'something went wrong while installing.'],
    ['', 'something went wrong while installing.'],
  ])('%s', (message, reason) => {
    expect(failureReason(new Error(message))).toBe(reason);
    expect(failureReason(message)).toBe(reason);
  });

  it('joins the reason and the manual step without doubling a stop', () => {
    const text = failedText(failureReason(new Error('signature')));
    expect(text).toBe(
      "The update did not install: the download did not carry Typestead's signature, so it was not installed. You can download the newest version and run its install script.",
    );
    expect(text).not.toContain('..');
  });
});

describe('progressText', () => {
  it.each([
    [0, null, 'Downloading the update…'],
    [500, 0, 'Downloading the update…'],
    [500, Number.NaN, 'Downloading the update…'],
    [0, 1000, 'Downloading the update… 0%'],
    [333, 1000, 'Downloading the update… 33%'],
    [1005, 1000, 'Downloading the update… 100%'],
  ])('%i of %s', (received, total, text) => {
    expect(progressText(received, total)).toBe(text);
  });
});
