// Font containers around the sfnt the kit works on. WOFF is an sfnt with zlib-compressed tables,
// so it is unpacked into the TrueType or OpenType file it wraps; a collection gives its first face
// (faces the library lists one by one arrive already cut out); WOFF2 needs a decoder the page does
// not carry, so such a face is exported as it is and named for what it is.
import { ByteReader, FontFormatError } from './binary';
import { assembleFont, readDirectory, tableData } from './sfnt';

const WOFF_SIGNATURE = 0x774f4646; // "wOFF"
const WOFF2_SIGNATURE = 0x774f4632; // "wOF2"
const COLLECTION_SIGNATURE = 0x74746366; // "ttcf"
const HEADER_SIZE = 44;
const ENTRY_SIZE = 20;

export type FontContainer = 'sfnt' | 'woff' | 'woff2' | 'ttc';

export function containerOf(bytes: Uint8Array): FontContainer {
  if (bytes.length < 4) return 'sfnt';
  const signature = new ByteReader(bytes).u32(0);
  if (signature === WOFF_SIGNATURE) return 'woff';
  if (signature === WOFF2_SIGNATURE) return 'woff2';
  return signature === COLLECTION_SIGNATURE ? 'ttc' : 'sfnt';
}

async function inflate(data: Uint8Array): Promise<Uint8Array> {
  const stream = new Blob([data as BlobPart]).stream().pipeThrough(new DecompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

/** The sfnt inside a WOFF file. */
export async function unwrapWoff(bytes: Uint8Array): Promise<Uint8Array> {
  const r = new ByteReader(bytes);
  if (r.u32(0) !== WOFF_SIGNATURE) throw new FontFormatError('woff: not a WOFF file');
  const flavor = r.u32(4);
  const numTables = r.u16(12);
  r.need(HEADER_SIZE, numTables * ENTRY_SIZE, 'woff table directory');
  const tables = new Map<string, Uint8Array>();
  for (let i = 0; i < numTables; i++) {
    const at = HEADER_SIZE + i * ENTRY_SIZE;
    const tag = r.tag(at);
    const stored = r.slice(r.u32(at + 4), r.u32(at + 8), `woff table '${tag}'`);
    const length = r.u32(at + 12);
    const data = stored.length < length ? await inflate(stored) : stored;
    if (data.length !== length) throw new FontFormatError(`woff: table '${tag}' unpacks to the wrong size`);
    tables.set(tag, data);
  }
  return assembleFont(tables, flavor);
}

/** The first face of a collection as a standalone font. */
export function firstFaceOf(collection: Uint8Array): Uint8Array {
  const r = new ByteReader(collection);
  if (r.u32(0) !== COLLECTION_SIGNATURE) throw new FontFormatError('ttc: not a collection');
  if (r.u32(8) === 0) throw new FontFormatError('ttc: the collection holds no faces');
  const faceAt = r.u32(12);
  // Table offsets in a collection count from the start of the file, so the directory is read in place.
  const header = r.slice(faceAt, collection.length - faceAt, 'ttc face');
  const dir = readDirectory(header);
  const tables = new Map(dir.tables.map((t) => [t.tag, tableData(collection, t)]));
  return assembleFont(tables, dir.sfntVersion);
}

/** The face's bytes as an sfnt where they can be, else as they came. */
export async function toSfnt(bytes: Uint8Array): Promise<Uint8Array> {
  try {
    switch (containerOf(bytes)) {
      case 'woff':
        return await unwrapWoff(bytes);
      case 'ttc':
        return firstFaceOf(bytes);
      default:
        return bytes;
    }
  } catch {
    return bytes;
  }
}
