// Faces of the Google Fonts catalogue, served through the engine.
import { localStore } from '../app/storage';
import { weightStyleName } from './weightNames';
import type { FontAxis, UiFont } from './uiFont';

const LEGACY_CACHE_KEY = 'typestead.google-catalog.v1';

interface CatalogAxis {
  tag: string;
  min: number;
  max: number;
  defaultValue?: number;
}

interface CatalogFamily {
  family: string;
  axes?: CatalogAxis[];
  fonts?: Record<string, unknown>;
}

interface Catalog {
  familyMetadataList?: CatalogFamily[];
  axisRegistry?: Array<{ tag: string; displayName?: string }>;
}

/** "700italic" → "Bold Italic"; a bare "italic" is the regular weight's italic. */
export function variantStyle(variant: string): string {
  if (variant === 'regular') return 'Regular';
  const italic = variant.includes('italic');
  const weight = variant.replace('italic', '');
  const name = weight === '' ? 'Regular' : (weightStyleName(weight) ?? `${weight}wt`);
  if (!italic) return name;
  return weight === '' ? 'Italic' : `${name} Italic`;
}

/** "opsz,wght@8..144,100..900": lower-case (registered) tags first, then by tag. */
export function axisSpec(axes: readonly CatalogAxis[]): string {
  const isLower = (tag: string) => tag === tag.toLowerCase();
  const sorted = [...axes].sort((a, b) => {
    const group = Number(!isLower(a.tag)) - Number(!isLower(b.tag));
    return group !== 0 ? group : a.tag < b.tag ? -1 : a.tag > b.tag ? 1 : 0;
  });
  return `${sorted.map((a) => a.tag).join(',')}@${sorted.map((a) => `${a.min}..${a.max}`).join(',')}`;
}

export function stripXssiPrefix(body: string): string {
  return body.startsWith(")]}'") ? body.slice(4).replace(/^\r?\n/, '') : body;
}

type Fetch = typeof fetch;

export function createVariantLoader(fetchFn: Fetch = (...a) => fetch(...a)) {
  const memo = new Map<string, Promise<Blob>>();
  return function loadVariant(family: string, variant: string): Promise<Blob> {
    const key = `${family}\u0000${variant}`;
    let pending = memo.get(key);
    if (!pending) {
      pending = (async () => {
        const res = await fetchFn(
          `/api/google-fonts/blob?family=${encodeURIComponent(family)}&variant=${encodeURIComponent(variant)}`,
        );
        if (!res.ok) {
          const body = (await res.json().catch(() => null)) as { error?: unknown } | null;
          const error = body && typeof body.error === 'string' ? body.error : String(res.status);
          throw new Error(`google font load failed: ${error}`);
        }
        return res.blob();
      })();
      memo.set(key, pending);
      // A failed fetch is forgotten so the next request tries again.
      pending.catch(() => {
        if (memo.get(key) === pending) memo.delete(key);
      });
    }
    return pending;
  };
}

const loadVariant = createVariantLoader();

export function catalogFaces(catalog: Catalog, load = loadVariant): UiFont[] {
  const axisNames = new Map<string, string>();
  for (const entry of catalog.axisRegistry ?? []) if (entry.displayName) axisNames.set(entry.tag, entry.displayName);
  const faces: UiFont[] = [];
  for (const entry of catalog.familyMetadataList ?? []) {
    const family = entry.family;
    const compact = family.replace(/\s+/g, '');
    if (entry.axes && entry.axes.length > 0) {
      const axes: FontAxis[] = entry.axes.map((a) => ({
        tag: a.tag,
        name: axisNames.get(a.tag) ?? a.tag,
        min: a.min,
        max: a.max,
        default: a.defaultValue ?? a.min,
      }));
      const variant = `variable:${axisSpec(entry.axes)}`;
      faces.push({
        id: `google:${family}`,
        postscriptName: compact,
        fullName: family,
        family,
        style: 'Variable',
        source: 'google',
        axes,
        loadBlob: () => load(family, variant),
      });
      continue;
    }
    const variants = entry.fonts && Object.keys(entry.fonts).length > 0 ? Object.keys(entry.fonts) : ['regular'];
    for (const variant of variants) {
      const style = variantStyle(variant);
      faces.push({
        id: `google:${family}#${variant}`,
        postscriptName: `${compact}-${variant}`,
        fullName: `${family} ${style}`,
        family,
        style,
        source: 'google',
        loadBlob: () => load(family, variant),
      });
    }
  }
  return faces;
}

export async function loadGoogleCatalog(fetchFn: Fetch = (...a) => fetch(...a)): Promise<UiFont[]> {
  localStore.remove(LEGACY_CACHE_KEY);
  const res = await fetchFn('/api/google-fonts/catalog', { headers: { Accept: 'application/json' } });
  if (!res.ok) throw new Error(`google-catalog fetch failed: ${res.status}`);
  const catalog = JSON.parse(stripXssiPrefix(await res.text())) as Catalog;
  return catalogFaces(catalog);
}
