// The Google Fonts proxy: the family catalogue and single font files, fetched from the upstream
// addresses in the settings and kept on disk, so the library still shows Google faces when the
// network is away.
import path from 'node:path';
import { EngineError } from '../errors.mjs';
import { createDiskCache } from './disk-cache.mjs';
import { log } from '../log.mjs';

const CATALOG_TTL_MS = 24 * 60 * 60 * 1000;
const FONT_TTL_MS = 30 * 24 * 60 * 60 * 1000;
const MAX_FONT_BYTES = 30 * 1024 * 1024;

export function stripXssiPrefix(text) {
  return text.startsWith(")]}'") ? text.slice(4).replace(/^\r?\n/, '') : text;
}

const FAMILY_RE = /^[A-Za-z0-9][A-Za-z0-9 .'&+-]{0,79}$/;
const STATIC_RE = /^(regular|italic|[1-9]00(italic|i)?)$/;
const VARIABLE_RE = /^variable:([A-Za-z]{4}(?:,[A-Za-z]{4})*)@(-?\d+(?:\.\d+)?\.\.-?\d+(?:\.\d+)?(?:,-?\d+(?:\.\d+)?\.\.-?\d+(?:\.\d+)?)*)$/;

// The css2 API names a style as an axis list; a static variant maps onto ital and wght.
export function cssFamilyParam(family, variant) {
  if (!FAMILY_RE.test(family)) throw new EngineError('bad_request', 'That family name is not one Google Fonts uses.');
  const v = VARIABLE_RE.exec(variant);
  if (v) return `${family}:${v[1]}@${v[2]}`;
  if (!STATIC_RE.test(variant)) throw new EngineError('bad_request', `Unknown variant "${variant}".`);
  const italic = variant.includes('i') && variant !== 'regular' ? 1 : 0;
  const weight = /^\d+/.exec(variant)?.[0] ?? '400';
  return `${family}:ital,wght@${italic},${weight}`;
}

// Picks the font file of the Latin subset when the stylesheet splits the family by script.
export function fontUrlFromCss(css) {
  const blocks = css.split('@font-face').slice(1);
  const withUrl = blocks.map((b, i) => ({ b, i, url: /url\(\s*['"]?([^'")\s]+)['"]?\s*\)/.exec(b)?.[1] })).filter((x) => x.url);
  if (!withUrl.length) return null;
  const comment = (x) => /\/\*\s*([\w-]+)\s*\*\/\s*$/.exec(blocks[x.i - 1] ?? '')?.[1];
  const latin = withUrl.find((x) => comment(x) === 'latin');
  return (latin ?? withUrl[0]).url;
}

function sniffFontType(bytes) {
  const tag = bytes.subarray(0, 4).toString('latin1');
  if (tag === 'wOF2') return 'font/woff2';
  if (tag === 'wOFF') return 'font/woff';
  if (tag === 'OTTO') return 'font/otf';
  if (tag === 'true' || bytes.readUInt32BE(0) === 0x00010000) return 'font/ttf';
  return null;
}

export function createGoogleFonts(config) {
  const cache = createDiskCache(path.join(config.dataDir, 'cache', 'google-fonts'));

  async function fetchText(url, signal) {
    const r = await fetch(url, { signal: AbortSignal.any([signal ?? new AbortController().signal, AbortSignal.timeout(20000)]), headers: { accept: 'application/json, text/css, */*' } });
    if (!r.ok) throw Object.assign(new Error(`${url} answered ${r.status}`), { status: r.status });
    return r.text();
  }

  return {
    async catalog(signal) {
      const key = 'catalog';
      const cached = await cache.get(key);
      if (cached && Date.now() - cached.fetchedAt < CATALOG_TTL_MS) return { body: cached.body, source: 'cache' };
      try {
        const text = stripXssiPrefix(await fetchText(config.googleFontsMetadataUrl, signal));
        const json = JSON.parse(text);
        if (!Array.isArray(json.familyMetadataList)) throw new Error('catalogue without familyMetadataList');
        const body = Buffer.from(text);
        await cache.put(key, body);
        return { body, source: 'upstream' };
      } catch (err) {
        log.warn(`google fonts catalogue: ${err.message}`);
        if (cached) return { body: cached.body, source: 'stale-cache' };
        throw new EngineError('catalog_unavailable');
      }
    },

    async font(family, variant, signal) {
      const param = cssFamilyParam(family, variant);
      const key = `font:${param}`;
      const cached = await cache.get(key);
      if (cached && Date.now() - cached.fetchedAt < FONT_TTL_MS) return { body: cached.body, type: cached.type, source: 'cache' };
      try {
        const cssUrl = `${config.googleFontsCssUrl}?family=${encodeURIComponent(param).replace(/%20/g, '+')}&display=swap`;
        const css = await fetchText(cssUrl, signal).catch((err) => {
          // The stylesheet service answers 400 for a family or style it does not have.
          if (err.status === 400 || err.status === 404) throw new EngineError('font_unavailable', `Google Fonts has no ${family} in the style ${variant}.`, { status: 404 });
          throw err;
        });
        const fontUrl = fontUrlFromCss(css);
        if (!fontUrl || !/^https?:\/\//.test(fontUrl)) throw new EngineError('font_unavailable', `Google Fonts has no file for ${family} (${variant}).`, { status: 404 });
        const r = await fetch(fontUrl, { signal: AbortSignal.any([signal ?? new AbortController().signal, AbortSignal.timeout(30000)]) });
        if (!r.ok) throw new Error(`font file answered ${r.status}`);
        const body = Buffer.from(await r.arrayBuffer());
        if (body.length > MAX_FONT_BYTES) throw new Error('font file too large');
        const type = sniffFontType(body);
        if (!type) throw new Error('the font file is not a font');
        await cache.put(key, body, { type });
        return { body, type, source: 'upstream' };
      } catch (err) {
        log.warn(`google font ${family} ${variant}: ${err.message}`);
        if (cached) return { body: cached.body, type: cached.type, source: 'stale-cache' };
        if (err instanceof EngineError) throw err;
        throw new EngineError('font_unavailable', `Google Fonts could not be reached and ${family} is not saved on this computer yet. Check your internet connection, then try again.`);
      }
    },
  };
}
