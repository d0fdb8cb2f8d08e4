// The Google Fonts proxy: the family catalogue and single font files, fetched from the upstream
// addresses in the settings and kept on disk, so the library still shows Google faces when the
// network is away.
import path from 'node:path';
import { EngineError } from '../errors.mjs';
import { createDiskCache } from './disk-cache.mjs';
import { log } from '../log.mjs';
import { readCapped, readCappedPieces } from '../http/upstream.mjs';

const CATALOG_TTL_MS = 24 * 60 * 60 * 1000;
const FONT_TTL_MS = 30 * 24 * 60 * 60 * 1000;
const MAX_FONT_BYTES = 30 * 1024 * 1024;
const MAX_CSS_BYTES = 512 * 1024;
const MAX_CATALOG_BYTES = 48 * 1024 * 1024;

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

// The catalogue as served: the upstream's text without its prefix, checked to be the catalogue.
// It is megabytes of JSON, so this runs on a work thread (the task "catalog").
export function checkedCatalog(bytes) {
  const text = stripXssiPrefix(Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength).toString('utf8'));
  const json = JSON.parse(text);
  if (!Array.isArray(json.familyMetadataList)) throw new Error('catalogue without familyMetadataList');
  return Buffer.from(text);
}

// work: the engine's work threads, where the catalogue is read and checked.
export function createGoogleFonts(config, work) {
  const cache = createDiskCache(path.join(config.dataDir, 'cache', 'google-fonts'));

  const fileOrigins = new Set((config.googleFontsFileOrigins ?? ['https://fonts.gstatic.com']).map((o) => { try { return new URL(o).origin; } catch { return o; } }));

  async function fetchText(url, signal, maxBytes, tooLarge) {
    const r = await fetch(url, { signal: AbortSignal.any([signal ?? new AbortController().signal, AbortSignal.timeout(20000)]), headers: { accept: 'application/json, text/css, */*' } });
    if (!r.ok) {
      await r.body?.cancel().catch(() => {});
      throw Object.assign(new Error(`${url} answered ${r.status}`), { status: r.status });
    }
    return (await readCapped(r, maxBytes, tooLarge)).toString('utf8');
  }

  // The catalogue's pieces go to a work thread as they arrive; it answers the checked catalogue.
  async function fetchCatalog(signal) {
    const url = config.googleFontsMetadataUrl;
    const r = await fetch(url, { signal: AbortSignal.any([signal ?? new AbortController().signal, AbortSignal.timeout(20000)]), headers: { accept: 'application/json, text/css, */*' } });
    if (!r.ok) {
      await r.body?.cancel().catch(() => {});
      throw new Error(`${url} answered ${r.status}`);
    }
    const job = work.job('catalog', signal);
    try {
      await readCappedPieces(r, MAX_CATALOG_BYTES, 'Google Fonts sent a catalogue larger than Typestead reads, so it was not loaded.', (piece) => job.push(piece));
      const bytes = await job.run();
      return Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    } finally {
      job.drop();
    }
  }

  // The answer was fetched; a cache that cannot be written (full or read-only disk) costs only the
  // offline copy, so the user still gets the answer and the log says why nothing was kept.
  async function keep(key, body, meta) {
    try {
      await cache.put(key, body, meta);
    } catch (err) {
      log.warn(`google fonts cache not written (${err.code ?? err.message}); serving the answer without keeping it`);
    }
  }

  return {
    async catalog(signal) {
      const key = 'catalog';
      const cached = await cache.get(key);
      if (cached && Date.now() - cached.fetchedAt < CATALOG_TTL_MS) return { body: cached.body, source: 'cache' };
      try {
        const body = await fetchCatalog(signal);
        await keep(key, body);
        return { body, source: 'upstream' };
      } catch (err) {
        log.warn(`google fonts catalogue: ${err.message}`);
        if (cached) return { body: cached.body, source: 'stale-cache' };
        if (err instanceof EngineError) throw err;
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
        const css = await fetchText(cssUrl, signal, MAX_CSS_BYTES, `Google Fonts sent a stylesheet for ${family} larger than Typestead reads, so it was not loaded.`).catch((err) => {
          // The stylesheet service answers 400 for a family or style it does not have.
          if (err.status === 400 || err.status === 404) throw new EngineError('font_unavailable', `Google Fonts has no ${family} in the style ${variant}.`, { status: 404 });
          throw err;
        });
        const fontUrl = fontUrlFromCss(css);
        if (!fontUrl || !/^https?:\/\//.test(fontUrl)) throw new EngineError('font_unavailable', `Google Fonts has no file for ${family} (${variant}).`, { status: 404 });
        // Only the font file origins in the settings are fetched, whatever the stylesheet names.
        if (!fileOrigins.has(new URL(fontUrl).origin)) {
          throw new EngineError('font_unavailable', `The stylesheet for ${family} names a font file on ${new URL(fontUrl).host}, which is not a Google Fonts file address, so it was not fetched.`, { status: 502 });
        }
        const r = await fetch(fontUrl, { signal: AbortSignal.any([signal ?? new AbortController().signal, AbortSignal.timeout(30000)]) });
        if (!r.ok) { await r.body?.cancel().catch(() => {}); throw new Error(`font file answered ${r.status}`); }
        const body = await readCapped(r, MAX_FONT_BYTES, `Google Fonts sent a file for ${family} larger than ${MAX_FONT_BYTES / 1024 / 1024} MB, so it was not loaded.`);
        const type = sniffFontType(body);
        if (!type) throw new Error('the font file is not a font');
        await keep(key, body, { type });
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
