// Screen pictures for the mentor and the vision chat: captured natively in the shell or through
// screen sharing in a browser, then reduced to a size worth sending.
import { IN_SHELL, invoke } from './shell';

export interface ReducedImage {
  dataUrl: string;
  width: number;
  height: number;
}

export interface CapturedImage extends ReducedImage {
  via: 'native' | 'browser';
}

/** Neither side of a picture sent to a model is longer than this. */
export const MAX_SIDE = 1600;

function loadImage(dataUrl: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error('the picture could not be decoded'));
    img.src = dataUrl;
  });
}

export async function reduceImage(dataUrl: string, maxSide = MAX_SIDE, quality = 0.82): Promise<ReducedImage> {
  const img = await loadImage(dataUrl);
  const scale = Math.min(1, maxSide / Math.max(1, img.naturalWidth, img.naturalHeight));
  const width = Math.max(1, Math.round(img.naturalWidth * scale));
  const height = Math.max(1, Math.round(img.naturalHeight * scale));
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('no canvas');
  ctx.drawImage(img, 0, 0, width, height);
  const encoded = canvas.toDataURL('image/jpeg', quality);
  // A canvas past the browser's limits encodes as "data:," instead of failing.
  if (!/^data:image\/[a-z]+;base64,./.test(encoded)) throw new Error('the picture could not be decoded');
  return { dataUrl: encoded, width, height };
}

export async function readImageFile(file: File): Promise<ReducedImage> {
  if (!file.type.startsWith('image/')) throw new Error('that is not a picture');
  const dataUrl = await new Promise<string>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(new Error('the picture could not be read'));
    reader.readAsDataURL(file);
  });
  return reduceImage(dataUrl);
}

async function captureInBrowser(delaySeconds: number): Promise<string> {
  const media = navigator.mediaDevices;
  if (!media || typeof media.getDisplayMedia !== 'function') throw new Error('this browser cannot share a screen');
  const stream = await media.getDisplayMedia({ video: true, audio: false });
  try {
    const video = document.createElement('video');
    video.muted = true;
    video.srcObject = stream;
    await video.play();
    await new Promise((r) => setTimeout(r, 250 + delaySeconds * 1000));
    const canvas = document.createElement('canvas');
    canvas.width = video.videoWidth || 1280;
    canvas.height = video.videoHeight || 800;
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error('no canvas');
    ctx.drawImage(video, 0, 0, canvas.width, canvas.height);
    return canvas.toDataURL('image/jpeg', 0.9);
  } finally {
    stream.getTracks().forEach((t) => t.stop());
  }
}

export async function captureScreen(mode = 'screen', delaySeconds = 0): Promise<CapturedImage> {
  const delay = Math.min(60, Math.max(0, Number.isFinite(delaySeconds) ? delaySeconds : 0));
  if (IN_SHELL) {
    const dataUrl = String(await invoke('capture_screen', { mode, delay: Math.round(delay) }));
    return { ...(await reduceImage(dataUrl)), via: 'native' };
  }
  return { ...(await reduceImage(await captureInBrowser(delay))), via: 'browser' };
}

function messageOf(error: unknown): { name: string; message: string } {
  if (error instanceof Error) return { name: error.name, message: error.message };
  return { name: '', message: String(error) };
}

export function isCaptureNotGranted(error: unknown): boolean {
  return messageOf(error).message.startsWith('not-granted:');
}

export function isCaptureCancelled(error: unknown): boolean {
  const { name, message } = messageOf(error);
  if (message.startsWith('not-granted:') || message.startsWith('capture-failed:')) return false;
  return /cancel|NotAllowedError|AbortError/i.test(`${name} ${message}`);
}
