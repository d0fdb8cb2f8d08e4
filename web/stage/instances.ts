// Faces pinned at one set of axis values, registered under their own name so a canvas or a text
// measure can use them (neither can set variation axes). Memoised per face and values; only the
// last few stay registered, the one in use is held.
import { toSfnt } from '../kit/containers';
import { instanceVariableFont } from '../kit/instancer';
import { createFaceLru } from '../library/faceLru';
import type { UiFont } from '../library/uiFont';
import { instancedName, type AxisMap } from './tuning';

export interface InstancedFace {
  /** The family name the instance is registered under. */
  family: string;
  /** Tag → value the instancer used, for every axis of the font. */
  applied: AxisMap;
}

export const INSTANCE_CAPACITY = 6;

const memo = new Map<string, Promise<InstancedFace | null>>();
const faces = new Map<string, FontFace>();
const bytesOf = new Map<string, Uint8Array>();

function release(name: string): void {
  memo.delete(name);
  const face = faces.get(name);
  faces.delete(name);
  bytesOf.delete(name);
  if (face) document.fonts.delete(face);
}

const lru = createFaceLru(INSTANCE_CAPACITY, release);

// The source bytes of the last face instanced: dragging a slider instances the same face often.
let lastSource: { id: string; bytes: Promise<Uint8Array> } | null = null;

/** The face's own bytes as an sfnt, kept for the face used last. */
export function sourceBytes(font: UiFont): Promise<Uint8Array> {
  if (lastSource?.id !== font.id) {
    const raw = font.loadBytes ? font.loadBytes() : font.loadBlob!().then((b) => b.arrayBuffer());
    lastSource = { id: font.id, bytes: raw.then((buffer) => toSfnt(new Uint8Array(buffer))) };
    lastSource.bytes.catch(() => {
      if (lastSource?.id === font.id) lastSource = null;
    });
  }
  return lastSource.bytes;
}

async function build(font: UiFont, axes: AxisMap, name: string): Promise<InstancedFace | null> {
  const result = instanceVariableFont(await sourceBytes(font), axes);
  if (!result) return null;
  const face = new FontFace(name, result.bytes as BufferSource);
  await face.load();
  document.fonts.add(face);
  faces.set(name, face);
  bytesOf.set(name, result.bytes);
  return { family: name, applied: result.applied };
}

/** The face pinned at `axes` (already clamped and reduced), or null when it cannot be made. */
export function instanceFace(font: UiFont, axes: AxisMap): Promise<InstancedFace | null> {
  if (!font.loadBlob || Object.keys(axes).length === 0) return Promise.resolve(null);
  const name = instancedName(font.id, axes);
  let pending = memo.get(name);
  if (!pending) {
    pending = build(font, axes, name).catch(() => null);
    memo.set(name, pending);
  }
  lru.touch(name);
  return pending;
}

/** The bytes of a registered instance, while it is registered. */
export function instanceBytes(name: string): Uint8Array | undefined {
  return bytesOf.get(name);
}
