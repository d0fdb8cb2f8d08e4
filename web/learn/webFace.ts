// Catalogue faces for the primers: fetched through the engine, else from the web font stylesheet's
// latin file, else through the stylesheet link itself. The answer is ready or failed, never an error.
import { GOOGLE_FONTS_CSS_HOST } from '../app/settings';
import { createVariantLoader, stripXssiPrefix } from '../library/googleCatalog';

const env = (import.meta as { env?: Record<string, string | undefined> }).env ?? {};
/** Only font files from this host are taken from a stylesheet. */
export const GOOGLE_FONTS_STATIC_HOST = env.VITE_TYPESTEAD_FONTS_STATIC_HOST || 'https://fonts.gstatic.com';

export type WebFaceState = 'loading' | 'ready' | 'failed';

export interface WebFace {
  name: string;
  /** The CSS font-family list: the loaded face, the family by name, the fallback. */
  css: string;
  ready: Promise<WebFaceState>;
}

export interface WebFaceDeps {
  loadBytes(family: string, variant: string): Promise<Blob>;
  fetchText(url: string): Promise<string>;
  fetchBytes(url: string): Promise<ArrayBuffer>;
  register(name: string, bytes: ArrayBuffer, descriptors: FontFaceDescriptors): Promise<void>;
  linkStylesheet(url: string): Promise<boolean>;
}

const isVariable = (variant: string) => variant === 'variable' || variant.startsWith('variable:');

export function webFaceName(family: string, variant: string): string {
  return isVariable(variant) ? `web:${family}:variable` : `web:${family}`;
}

/** The descriptors a variant registers with: italic by name, weight from the name or the wght range. */
export function webFaceDescriptors(variant: string): FontFaceDescriptors {
  if (isVariable(variant)) {
    const spec = variantSpec(variant);
    const range = /wght@([^;]*)/.exec(spec);
    const tags = spec.split('@')[0].split(',');
    const values = range ? range[1].split(',')[tags.indexOf('wght')] : undefined;
    const [min, max] = (values ?? '').split('..');
    return { weight: min && max ? `${min} ${max}` : 'normal', style: 'normal' };
  }
  const weight = variant.replace('italic', '') || '400';
  return { weight: weight === 'regular' ? '400' : weight, style: variant.includes('italic') ? 'italic' : 'normal' };
}

function variantSpec(variant: string): string {
  return variant.startsWith('variable:') ? variant.slice('variable:'.length) : 'wght@100..900';
}

/** The latin face's file in a web font stylesheet (after a "/* latin *\/" comment), else the first. */
export function latinFontUrl(css: string): string | null {
  const latin = /\/\*\s*latin\s*\*\/[^}]*?url\(([^)]+)\)/.exec(css);
  const any = /url\(([^)]+)\)/.exec(css);
  const raw = (latin ?? any)?.[1];
  return raw ? raw.replace(/^['"]|['"]$/g, '') : null;
}

function stylesheetUrl(family: string, variant: string): string {
  const axis = isVariable(variant) ? `:${variantSpec(variant)}` : variant === '400' ? '' : `:${variant.includes('italic') ? 'ital,' : ''}wght@${variant.includes('italic') ? '1,' : ''}${webFaceDescriptors(variant).weight}`;
  return `${GOOGLE_FONTS_CSS_HOST}/css2?family=${encodeURIComponent(family)}${axis}&display=swap`;
}

export function createWebFaceLoader(deps: WebFaceDeps) {
  const memo = new Map<string, WebFace>();
  return function loadWebFace(family: string, variant = '400', fallback = 'serif'): WebFace {
    const key = `${family}\u0000${variant}`;
    const known = memo.get(key);
    if (known) return known;
    const name = webFaceName(family, variant);
    const descriptors = webFaceDescriptors(variant);
    const engineVariant = isVariable(variant) ? `variable:${variantSpec(variant)}` : variant;
    const ready = (async (): Promise<WebFaceState> => {
      try {
        const blob = await deps.loadBytes(family, engineVariant);
        await deps.register(name, await blob.arrayBuffer(), descriptors);
        return 'ready';
      } catch {
        /* the engine could not serve it: try the stylesheet */
      }
      const sheet = stylesheetUrl(family, variant);
      try {
        const url = latinFontUrl(stripXssiPrefix(await deps.fetchText(sheet)));
        if (url && new URL(url).origin === new URL(GOOGLE_FONTS_STATIC_HOST).origin) {
          await deps.register(name, await deps.fetchBytes(url), descriptors);
          return 'ready';
        }
      } catch {
        /* neither: let the stylesheet link try */
      }
      return (await deps.linkStylesheet(sheet).catch(() => false)) ? 'ready' : 'failed';
    })();
    const face: WebFace = { name, css: `"${name}", "${family}", ${fallback}`, ready };
    memo.set(key, face);
    return face;
  };
}

const browserDeps: WebFaceDeps = {
  loadBytes: createVariantLoader(),
  async fetchText(url) {
    const res = await fetch(url);
    if (!res.ok) throw new Error(String(res.status));
    return res.text();
  },
  async fetchBytes(url) {
    const res = await fetch(url);
    if (!res.ok) throw new Error(String(res.status));
    return res.arrayBuffer();
  },
  async register(name, bytes, descriptors) {
    const face = new FontFace(name, bytes, descriptors);
    await face.load();
    document.fonts.add(face);
  },
  linkStylesheet(url) {
    return new Promise((resolve) => {
      const link = document.createElement('link');
      link.rel = 'stylesheet';
      link.href = url;
      link.onload = () => resolve(true);
      link.onerror = () => resolve(false);
      document.head.appendChild(link);
    });
  },
};

export const loadWebFace = createWebFaceLoader(browserDeps);
