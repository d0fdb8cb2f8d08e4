// From a library font's bytes to a reading: unwrap WOFF and collections, parse with opentype.js,
// read. Every way a file can fail ends in a "failed" outcome with the reason, never a throw.
import * as opentype from 'opentype.js';
import type { Font } from 'opentype.js';
import { containerOf, toSfnt } from '../../kit/containers';
import type { TypefaceReading } from '../letters/seed';
import { measureTypeface } from './measure';
import { fontPolygons, readTypeface, type SourceTypeface } from './readTypeface';

export type ReadOutcome = { state: 'ready'; source: SourceTypeface; font: Font } | { state: 'failed'; reason: string };

// The browser build exposes named exports; Node's CommonJS build hangs them off the default export.
const openTypeModule = opentype as unknown as { parse?: typeof opentype.parse; default?: { parse: typeof opentype.parse } };
const parse: typeof opentype.parse = (buffer, options) => (openTypeModule.parse ?? openTypeModule.default!.parse)(buffer, options);

/**
 * The bytes as an ArrayBuffer for the parser. A view over a whole buffer (a file as read, a face
 * unwrapped by the kit) is handed over as it is rather than copied; the parsed font reads its
 * glyphs from it later, so the bytes are never written to once given here.
 */
const arrayBufferOf = (bytes: Uint8Array): ArrayBuffer =>
  bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength && bytes.buffer instanceof ArrayBuffer
    ? bytes.buffer
    : (bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer);

/** The sfnt bytes and the parsed font; throws with a reason a student can read. */
export async function parseTypefaceBytes(input: ArrayBuffer | Uint8Array): Promise<{ sfnt: Uint8Array; font: Font }> {
  const bytes = input instanceof Uint8Array ? input : new Uint8Array(input);
  if (containerOf(bytes) === 'woff2') throw new Error('the file is WOFF2, which the page cannot unpack');
  const sfnt = await toSfnt(bytes);
  let font: Font;
  try {
    font = parse(arrayBufferOf(sfnt), { lowMemory: true } as never);
  } catch (error) {
    throw new Error(`the file could not be parsed (${error instanceof Error ? error.message : String(error)})`);
  }
  return { sfnt, font };
}

/** The seed's measurement of a parsed font. */
export function measureFont(font: Font): TypefaceReading {
  const os2 = (font.tables as { os2?: { sCapHeight?: number } }).os2;
  const post = (font.tables as { post?: { italicAngle?: number } }).post;
  return measureTypeface((letter) => fontPolygons(font, letter), { italicAngle: post?.italicAngle ?? 0, capHeight: os2?.sCapHeight });
}

export async function readTypefaceBytes(input: ArrayBuffer | Uint8Array, family: string, letters: readonly string[]): Promise<ReadOutcome> {
  try {
    const { sfnt, font } = await parseTypefaceBytes(input);
    return { state: 'ready', source: readTypeface(font, family, letters, sfnt), font };
  } catch (error) {
    return { state: 'failed', reason: error instanceof Error ? error.message : String(error) };
  }
}
