// Faces registered for rows of the fonts list: a row that stays in view for 100 ms gets its face,
// and only the most recent few hundred stay registered while the user scrolls through thousands.
// Rows that come due together (a screenful after a scroll) join the page's font set together.
import { createFaceLru } from './faceLru';
import { registerFaceWithOthers, releaseFace } from './registerFace';
import type { UiFont } from './uiFont';

export const ROW_FACE_DELAY_MS = 100;
export const ROW_FACE_CAPACITY = 160;

const lru = createFaceLru(ROW_FACE_CAPACITY, releaseFace);

/** Registers a row's face; failures are silent, the row keeps its stand-in. */
export function registerRowFace(font: UiFont): void {
  lru.touch(font.id);
  registerFaceWithOthers(font).catch(() => {});
}

export function rowFacesHeld(): number {
  return lru.size();
}
