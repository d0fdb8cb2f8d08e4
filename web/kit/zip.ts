// A ZIP archive of stored (uncompressed) entries with UTF-8 names: fonts are already compact, and
// stored entries keep the writer small and the archive readable everywhere.
import { crc32 } from './crc32';

export interface ZipEntry {
  name: string;
  data: Uint8Array;
}

const LOCAL_HEADER = 0x04034b50;
const CENTRAL_HEADER = 0x02014b50;
const END_OF_CENTRAL_DIRECTORY = 0x06054b50;
const VERSION = 20;
const UTF8_NAMES = 0x0800;
const STORED = 0;

class LittleEndianWriter {
  private parts: Uint8Array[] = [];
  length = 0;

  fields(sizes: number[], values: number[]): void {
    const total = sizes.reduce((a, b) => a + b, 0);
    const bytes = new Uint8Array(total);
    const view = new DataView(bytes.buffer);
    let at = 0;
    sizes.forEach((size, i) => {
      if (size === 2) view.setUint16(at, values[i], true);
      else view.setUint32(at, values[i] >>> 0, true);
      at += size;
    });
    this.bytes(bytes);
  }

  bytes(data: Uint8Array): void {
    this.parts.push(data);
    this.length += data.length;
  }

  result(): Uint8Array {
    const out = new Uint8Array(this.length);
    let at = 0;
    for (const p of this.parts) {
      out.set(p, at);
      at += p.length;
    }
    return out;
  }
}

export function buildZip(entries: ZipEntry[]): Uint8Array {
  const w = new LittleEndianWriter();
  const encoder = new TextEncoder();
  const central: { name: Uint8Array; crc: number; size: number; offset: number }[] = [];
  for (const entry of entries) {
    const name = encoder.encode(entry.name);
    const crc = crc32(entry.data);
    const size = entry.data.length;
    central.push({ name, crc, size, offset: w.length });
    // signature, version, flags, method, time, date, crc, compressed, uncompressed, name length, extra length
    w.fields([4, 2, 2, 2, 2, 2, 4, 4, 4, 2, 2], [LOCAL_HEADER, VERSION, UTF8_NAMES, STORED, 0, 0, crc, size, size, name.length, 0]);
    w.bytes(name);
    w.bytes(entry.data);
  }
  const directoryStart = w.length;
  for (const c of central) {
    // signature, made by, needed, flags, method, time, date, crc, compressed, uncompressed,
    // name length, extra length, comment length, disk, internal attrs, external attrs, local offset
    w.fields(
      [4, 2, 2, 2, 2, 2, 2, 4, 4, 4, 2, 2, 2, 2, 2, 4, 4],
      [CENTRAL_HEADER, VERSION, VERSION, UTF8_NAMES, STORED, 0, 0, c.crc, c.size, c.size, c.name.length, 0, 0, 0, 0, 0, c.offset],
    );
    w.bytes(c.name);
  }
  const directorySize = w.length - directoryStart;
  w.fields(
    [4, 2, 2, 2, 2, 4, 4, 2],
    [END_OF_CENTRAL_DIRECTORY, 0, 0, central.length, central.length, directorySize, directoryStart, 0],
  );
  return w.result();
}
