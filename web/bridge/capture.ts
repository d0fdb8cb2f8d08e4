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
    img.onerror = () => reject(new Error(UNDECODABLE));
    img.src = dataUrl;
  });
}

/** The size a picture is brought down to: the longer side at most `maxSide`, never enlarged. */
export function reducedSize(width: number, height: number, maxSide = MAX_SIDE): { width: number; height: number } {
  const scale = Math.min(1, maxSide / Math.max(1, width, height));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

const UNDECODABLE = 'the picture could not be decoded';

function blobFromDataUrl(dataUrl: string): Blob | null {
  const match = /^data:([^;,]*)(;base64)?,/.exec(dataUrl);
  if (!match || !match[2]) return null;
  try {
    const binary = atob(dataUrl.slice(match[0].length));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return new Blob([bytes], { type: match[1] || 'application/octet-stream' });
  } catch {
    return null;
  }
}

function dataUrlOf(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(new Error(UNDECODABLE));
    reader.readAsDataURL(blob);
  });
}

/**
 * Decoding, scaling and encoding off the page's thread: the picture is decoded once into a bitmap,
 * scaled from that bitmap, and encoded by OffscreenCanvas. Null where this browser cannot.
 */
async function reduceWithBitmap(blob: Blob, maxSide: number, quality: number): Promise<ReducedImage | null> {
  if (typeof createImageBitmap !== 'function' || typeof OffscreenCanvas === 'undefined') return null;
  let full: ImageBitmap;
  try {
    full = await createImageBitmap(blob);
  } catch {
    return null;
  }
  try {
    const { width, height } = reducedSize(full.width, full.height, maxSide);
    const scaled = width === full.width && height === full.height ? full : await createImageBitmap(full, { resizeWidth: width, resizeHeight: height, resizeQuality: 'high' });
    const canvas = new OffscreenCanvas(width, height);
    const ctx = canvas.getContext('2d');
    if (!ctx) return null;
    // A browser that ignores the resize options still gets the right size here.
    ctx.drawImage(scaled, 0, 0, width, height);
    if (scaled !== full) scaled.close();
    const encoded = await canvas.convertToBlob({ type: 'image/jpeg', quality });
    // A canvas past the browser's limits encodes nothing instead of failing.
    if (!encoded.size) throw new Error(UNDECODABLE);
    return { dataUrl: await dataUrlOf(encoded), width, height };
  } finally {
    full.close();
  }
}

/** The same with an image element and a canvas, for browsers without bitmaps or OffscreenCanvas. */
async function reduceWithCanvas(dataUrl: string, maxSide: number, quality: number): Promise<ReducedImage> {
  const img = await loadImage(dataUrl);
  const { width, height } = reducedSize(img.naturalWidth, img.naturalHeight, maxSide);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('no canvas');
  ctx.drawImage(img, 0, 0, width, height);
  const encoded = canvas.toDataURL('image/jpeg', quality);
  // A canvas past the browser's limits encodes as "data:," instead of failing.
  if (!/^data:image\/[a-z]+;base64,./.test(encoded)) throw new Error(UNDECODABLE);
  return { dataUrl: encoded, width, height };
}

async function reduceBlob(blob: Blob, dataUrl: () => Promise<string>, maxSide = MAX_SIDE, quality = 0.82): Promise<ReducedImage> {
  const reduced = await reduceWithBitmap(blob, maxSide, quality);
  return reduced ?? reduceWithCanvas(await dataUrl(), maxSide, quality);
}

/** A picture as a JPEG data URL with no side over `maxSide`. */
export async function reduceImage(dataUrl: string, maxSide = MAX_SIDE, quality = 0.82): Promise<ReducedImage> {
  const blob = blobFromDataUrl(dataUrl);
  return blob ? reduceBlob(blob, async () => dataUrl, maxSide, quality) : reduceWithCanvas(dataUrl, maxSide, quality);
}

export async function readImageFile(file: File): Promise<ReducedImage> {
  if (!file.type.startsWith('image/')) throw new Error('that is not a picture');
  return reduceBlob(file, () =>
    new Promise<string>((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(String(reader.result));
      reader.onerror = () => reject(new Error('the picture could not be read'));
      reader.readAsDataURL(file);
    }),
  );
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
