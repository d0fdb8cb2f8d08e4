// The bytes of a native face, as the page registers, instances, exports and reads them. In the
// app window the shell serves them as a binary body at "/font/<escaped font id>" (the same
// refusals and error texts as `load_font_bytes`); a JSON array of numbers would be several times
// the font's size in text to write, carry and parse. For registering, the page's font loader reads
// "/font/<token>/<escaped font id>" itself, so the bytes are never a buffer of the page's.
import type { Invoke } from './nativeFonts';
import { fetchFromShell, pageRoute, type ShellRoute } from './shellRoute';

export const FONT_ROUTE = '/font/';
/** Answers "/font/<token>/", the prefix under which the page's font loader may read faces itself. */
export const FONT_ROUTE_PREFIX_COMMAND = 'font_route_prefix';

export function fontAddress(id: string): string {
  return FONT_ROUTE + encodeURIComponent(id);
}

function toBytes(value: unknown): Uint8Array {
  if (value instanceof Uint8Array) return value;
  if (Array.isArray(value)) return Uint8Array.from(value as number[]);
  throw new Error('The font file came back in a form the page cannot read.');
}

/** Rejects, as the command does, with the shell's error text. */
export async function loadNativeFontBlob(id: string, invoke: Invoke, route: ShellRoute = pageRoute()): Promise<Blob> {
  if (!route.servedByShell) {
    const bytes = toBytes(await invoke('load_font_bytes', { id }));
    return new Blob([bytes as BlobPart], { type: 'font/otf' });
  }
  return (await fetchFromShell(route, fontAddress(id))).blob();
}

/**
 * The same bytes straight into one ArrayBuffer, for registering a face: going through a Blob
 * would hold a large face once more while it registers.
 */
export async function loadNativeFontBytes(id: string, invoke: Invoke, route: ShellRoute = pageRoute()): Promise<ArrayBuffer> {
  if (!route.servedByShell) {
    const bytes = toBytes(await invoke('load_font_bytes', { id }));
    return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
  }
  return (await fetchFromShell(route, fontAddress(id))).arrayBuffer();
}

const prefixes = new WeakMap<Invoke, Promise<string | null>>();

/**
 * The face's address as a FontFace source, in the app window: the font loader reads the body
 * itself, so a large face is never an ArrayBuffer of the page's while it registers. Null where
 * the shell gives no address (a page served from elsewhere, a shell without the command).
 */
export async function nativeFaceSource(id: string, invoke: Invoke, route: ShellRoute = pageRoute()): Promise<string | null> {
  if (!route.servedByShell) return null;
  let prefix = prefixes.get(invoke);
  if (!prefix) {
    prefix = invoke(FONT_ROUTE_PREFIX_COMMAND).then(
      (value) => (typeof value === 'string' && value.startsWith(FONT_ROUTE) ? value : null),
      () => null,
    );
    prefixes.set(invoke, prefix);
  }
  const base = await prefix;
  return base === null ? null : `url("${base}${encodeURIComponent(id)}")`;
}
