// Plain words for a screen capture that did not work.
import { isCaptureNotGranted } from '../bridge/capture';

export function captureFailureNotice(error: unknown): string {
  const message = error instanceof Error ? error.message : String(error);
  const detail = message.replace(/^(not-granted|capture-failed):\s*/, '').trim();
  if (isCaptureNotGranted(error)) {
    return detail ? `Typestead may not capture the screen: ${detail}` : 'Typestead may not capture the screen on this desktop.';
  }
  return detail ? `The screen could not be captured: ${detail}` : 'The screen could not be captured. Try again.';
}
