// Faces registered for rows of the fonts list: a row that stays in view for 100 ms gets its face,
// and only the most recent few hundred stay registered while the user scrolls through thousands.
//
// A row is set in the stand-in face until its own face has settled: naming a family the page does
// not hold yet (the font id, or a family name the system may not know) makes the browser ask the
// system's font service, once per name and synchronously, while it lays out the list.
//
// Loading a face (its bytes, then decoding them) is main-thread work; a screenful of rows coming
// due at once would stall the frames of the scroll. Only a few load at a time, the rows seen last
// first, and a row that has left the view before its turn is skipped: it asks again when it
// comes back.
import { createFaceLru } from './faceLru';
import { registerFaceWithOthers, releaseFace } from './registerFace';
import type { UiFont } from './uiFont';

export const ROW_FACE_DELAY_MS = 100;
export const ROW_FACE_CAPACITY = 160;
export const ROW_FACES_LOADING = 2;

/** Per face id: true once its face has joined the page's font set, false once it failed. */
const settled = new Map<string, boolean>();

const lru = createFaceLru(ROW_FACE_CAPACITY, (id) => {
  settled.delete(id);
  releaseFace(id);
});

interface Waiting {
  font: UiFont;
  inView(): boolean;
  answer(settled: boolean | null): void;
}

const waiting: Waiting[] = [];
let loading = 0;

function load(font: UiFont, loaded?: () => void): Promise<boolean> {
  lru.touch(font.id);
  return registerFaceWithOthers(font, loaded).then(
    () => true,
    () => false,
  ).then((loaded) => {
    // A face released meanwhile is no longer the page's to draw with.
    if (lru.has(font.id)) settled.set(font.id, loaded);
    return loaded;
  });
}

function next(): void {
  while (loading < ROW_FACES_LOADING && waiting.length > 0) {
    const row = waiting.pop()!;
    if (!row.inView()) {
      row.answer(null);
      continue;
    }
    loading++;
    // The next face starts loading as soon as this one has its bytes decoded, not once it has joined.
    load(row.font, () => {
      loading--;
      next();
    }).then(row.answer);
  }
}

/**
 * Registers a row's face; answers once it has loaded (true) or failed (false), or null when the
 * row left the view before its turn. Failures are silent: the row keeps the stand-in, or the
 * family the system knows by that name.
 */
export function registerRowFace(font: UiFont, inView: () => boolean = () => true): Promise<boolean | null> {
  if (settled.has(font.id)) return load(font);
  return new Promise((answer) => {
    waiting.push({ font, inView, answer });
    next();
  });
}

/** Whether the row's face has loaded, failed, or neither yet (the row shows the stand-in face). */
export function rowFaceState(id: string): 'loaded' | 'failed' | 'pending' {
  const state = settled.get(id);
  return state === undefined ? 'pending' : state ? 'loaded' : 'failed';
}

export function rowFacesHeld(): number {
  return lru.size();
}
