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

async function registerBytes(font: UiFont): Promise<Registration> {
  if (!font.loadBlob) throw new Error(`${font.family} has no font file to load.`);
  const bytes = font.loadBytes ? await font.loadBytes() : await (await font.loadBlob()).arrayBuffer();
  const face = new FontFace(font.id, bytes, faceDescriptors(font.axes));
  await face.load();
  document.fonts.add(face);
  return face;
}

const registrations = new Map<string, Promise<Registration>>();

export function registerFace(font: UiFont): Promise<Registration> {
  let pending = registrations.get(font.id);
  if (!pending) {
    pending = font.source === 'google' ? registerGoogle(font) : registerBytes(font);
    registrations.set(font.id, pending);
    pending.catch(() => {
      if (registrations.get(font.id) === pending) registrations.delete(font.id);
    });
  }
  return pending;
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
  pending.then((face) => face && document.fonts.delete(face)).catch(() => {});
}
