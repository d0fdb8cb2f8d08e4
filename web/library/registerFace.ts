// Makes library faces drawable on the page, lazily and once per face.
import { GOOGLE_FONTS_CSS_HOST } from '../app/settings';
import type { FontAxis, UiFont } from './uiFont';

/** A loaded face for local bytes; null for catalogue faces, which the web font stylesheet draws. */
export type Registration = FontFace | null;

function usableAxis(axes: readonly FontAxis[] | undefined, tag: string): FontAxis | undefined {
  const axis = axes?.find((a) => a.tag === tag);
  return axis && Number.isFinite(axis.min) && Number.isFinite(axis.max) && axis.max > axis.min ? axis : undefined;
}

export function faceDescriptors(axes: readonly FontAxis[] | undefined): FontFaceDescriptors {
  const descriptors: FontFaceDescriptors = {};
  const wght = usableAxis(axes, 'wght');
  if (wght) {
    const clamp = (v: number) => Math.min(1000, Math.max(1, v));
    descriptors.weight = `${clamp(wght.min)} ${clamp(wght.max)}`;
  }
  const wdth = usableAxis(axes, 'wdth');
  if (wdth) descriptors.stretch = `${Math.max(0, wdth.min)}% ${Math.max(0, wdth.max)}%`;
  return descriptors;
}

const linkedFamilies = new Map<string, HTMLLinkElement>();

function linkStylesheet(family: string): HTMLLinkElement {
  let link = linkedFamilies.get(family);
  if (!link) {
    link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = `${GOOGLE_FONTS_CSS_HOST}/css2?family=${encodeURIComponent(family)}&display=swap`;
    document.head.appendChild(link);
    linkedFamilies.set(family, link);
  }
  return link;
}

function waitForLink(link: HTMLLinkElement, timeoutMs: number): Promise<void> {
  if (link.sheet) return Promise.resolve();
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      link.removeEventListener('load', done);
      link.removeEventListener('error', done);
      resolve();
    };
    const timer = setTimeout(done, timeoutMs);
    link.addEventListener('load', done);
    link.addEventListener('error', done);
  });
}

async function registerGoogle(font: UiFont): Promise<Registration> {
  const link = linkStylesheet(font.family);
  await waitForLink(link, 6000);
  const spec = `16px "${font.family}"`;
  const loaded = await document.fonts.load(spec).catch(() => [] as FontFace[]);
  if (loaded.length === 0 && !document.fonts.check(spec)) {
    link.remove();
    linkedFamilies.delete(font.family);
    throw new Error(`Google font "${font.family}" did not load.`);
  }
  return null;
}

async function loadBytesFace(font: UiFont): Promise<FontFace> {
  if (!font.loadBlob) throw new Error(`${font.family} has no font file to load.`);
  // In the app the font loader reads the face's address itself, holding its bytes once.
  const source = font.faceSource ? await font.faceSource() : null;
  if (source) {
    try {
      return await new FontFace(font.id, source, faceDescriptors(font.axes)).load();
    } catch {
      // A failed font load names no cause; reading the bytes below fails with the shell's words.
    }
  }
  const bytes = font.loadBytes ? await font.loadBytes() : await (await font.loadBlob()).arrayBuffer();
  const face = new FontFace(font.id, bytes, faceDescriptors(font.axes));
  await face.load();
  return face;
}

// Every change to the page's font set makes the page find the font of all its text again, and
// lay it out again. Faces released are taken out with the next faces added (or a moment later),
// and faces loading together join in one change.
const LEAVE_AFTER_MS = 500;
const leaving = new Set<FontFace>();
let leaveTimer: ReturnType<typeof setTimeout> | undefined;

function changeFontSet(adding: readonly FontFace[]): void {
  clearTimeout(leaveTimer);
  leaveTimer = undefined;
  for (const face of leaving) document.fonts.delete(face);
  leaving.clear();
  for (const face of adding) document.fonts.add(face);
}

function leaveSoon(face: FontFace): void {
  leaving.add(face);
  leaveTimer ??= setTimeout(() => changeFontSet([]), LEAVE_AFTER_MS);
}

async function registerBytes(font: UiFont): Promise<Registration> {
  const face = await loadBytesFace(font);
  changeFontSet([face]);
  return face;
}

const registrations = new Map<string, Promise<Registration>>();

function track(font: UiFont, pending: Promise<Registration>): Promise<Registration> {
  registrations.set(font.id, pending);
  pending.catch(() => {
    if (registrations.get(font.id) === pending) registrations.delete(font.id);
  });
  return pending;
}

export function registerFace(font: UiFont): Promise<Registration> {
  return registrations.get(font.id) ?? track(font, font.source === 'google' ? registerGoogle(font) : registerBytes(font));
}

// Faces loaded for rows of the fonts list join the font set together, in a moment the page has to
// spare. Every change to the font set makes the page shape all its text again, whichever faces
// changed, so a change per face would cost that many whole-page layouts: faces that loaded about
// the same time join in one change, at most one change every JOIN_EVERY_MS and at most
// JOIN_AT_MOST faces in it (each new face lays out its row again), in an idle period after a frame
// with at least JOIN_IDLE_MS left. A page that is never idle still gets its faces after JOIN_WAIT_MS.
const JOIN_EVERY_MS = 200;
const JOIN_AT_MOST = 8;
const JOIN_IDLE_MS = 8;
const JOIN_WAIT_MS = 600;
const joining: { face: FontFace; joined(): void }[] = [];
let joinPending = false;
let lastJoin = -Infinity;

type Idle = { timeRemaining(): number; didTimeout: boolean };

function whenIdle(run: (idle: Idle) => void): void {
  if (typeof requestIdleCallback === 'function') requestIdleCallback(run, { timeout: JOIN_WAIT_MS });
  else setTimeout(() => run({ timeRemaining: () => JOIN_IDLE_MS, didTimeout: false }), 0);
}

function afterNextFrame(run: () => void): void {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => run());
  else setTimeout(run, 16);
}

function joinSome(idle: Idle): void {
  // Too little of this frame left: the next idle moment, or the deadline, comes soon enough.
  if (idle.timeRemaining() < JOIN_IDLE_MS && !idle.didTimeout) {
    whenIdle(joinSome);
    return;
  }
  joinPending = false;
  lastJoin = performance.now();
  const now = joining.splice(0, JOIN_AT_MOST);
  changeFontSet(now.map((j) => j.face));
  for (const j of now) j.joined();
  scheduleJoins();
}

function scheduleJoins(): void {
  if (joinPending || joining.length === 0) return;
  joinPending = true;
  setTimeout(() => afterNextFrame(() => whenIdle(joinSome)), Math.max(0, lastJoin + JOIN_EVERY_MS - performance.now()));
}

function joinWithOthers(face: FontFace): Promise<void> {
  return new Promise((joined) => {
    joining.push({ face, joined });
    scheduleJoins();
  });
}

/**
 * Registers a face that joins the page's font set paced with others loading about the same time
 * (rows coming into view as the list scrolls). `loaded` is told when the face has loaded or
 * failed, before it joins.
 */
export function registerFaceWithOthers(font: UiFont, loaded: () => void = () => {}): Promise<Registration> {
  const known = registrations.get(font.id);
  if (known) {
    loaded();
    return known;
  }
  if (font.source === 'google') return registerFace(font).finally(loaded);
  const face = loadBytesFace(font);
  face.then(loaded, loaded);
  return track(
    font,
    face.then(async (f) => {
      await joinWithOthers(f);
      return f;
    }),
  );
}

/** Whether a face is registered (or being registered) under this id. */
export function isFaceRegistered(id: string): boolean {
  return registrations.has(id);
}

/**
 * Forgets a face and takes it out of the page's font set, so its bytes can be collected. Catalogue
 * faces stay: their stylesheet is shared by every weight of the family.
 */
export function releaseFace(id: string): void {
  const pending = registrations.get(id);
  if (!pending) return;
  registrations.delete(id);
  pending.then((face) => face && leaveSoon(face)).catch(() => {});
}
