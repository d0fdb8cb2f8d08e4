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

interface Group {
  started: number;
  settled: number;
  loaded: FontFace[];
  /** Takes newcomers until the first of its faces has loaded or failed. */
  open: boolean;
  joined: Promise<void>;
  join(): void;
}

let group: Group | null = null;

function newGroup(): Group {
  let joined!: () => void;
  const g: Group = {
    started: 0,
    settled: 0,
    loaded: [],
    open: true,
    joined: new Promise<void>((resolve) => (joined = resolve)),
    join: () => {
      changeFontSet(g.loaded);
      joined();
    },
  };
  return g;
}

/**
 * Registers a face together with the others loading at the same moment (rows that came into view
 * at once): they join the page's font set in one change, once each has loaded or failed.
 */
export function registerFaceWithOthers(font: UiFont): Promise<Registration> {
  const known = registrations.get(font.id);
  if (known) return known;
  if (font.source === 'google') return registerFace(font);
  if (!group?.open) group = newGroup();
  const g = group;
  g.started++;
  const face = loadBytesFace(font);
  const settle = (loaded?: FontFace) => {
    g.open = false;
    if (loaded) g.loaded.push(loaded);
    if (++g.settled === g.started) g.join();
  };
  face.then(settle, () => settle());
  return track(font, g.joined.then(() => face));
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
