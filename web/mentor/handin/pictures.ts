// Pixel size and recorded resolution of JPEG and PNG files, read from their bytes through bounded
// reads: an offset or length that points outside the file ends the reading, never a throw.

export interface Resolution {
  x: number;
  y: number;
  from: 'exif' | 'jfif' | 'png';
}

export interface PictureFacts {
  widthPx?: number;
  heightPx?: number;
  dpi?: Resolution;
  dpiConflict?: Resolution;
}

const round1 = (n: number) => Math.round(n * 10) / 10;

class Bytes {
  constructor(readonly b: Uint8Array) {}
  u8(o: number): number | null {
    return o >= 0 && o < this.b.length ? this.b[o] : null;
  }
  u16(o: number, little = false): number | null {
    if (o < 0 || o + 2 > this.b.length) return null;
    return little ? this.b[o] | (this.b[o + 1] << 8) : (this.b[o] << 8) | this.b[o + 1];
  }
  u32(o: number, little = false): number | null {
    if (o < 0 || o + 4 > this.b.length) return null;
    const [a, b, c, d] = little ? [this.b[o + 3], this.b[o + 2], this.b[o + 1], this.b[o]] : [this.b[o], this.b[o + 1], this.b[o + 2], this.b[o + 3]];
    return ((a << 24) >>> 0) + (b << 16) + (c << 8) + d;
  }
}

const SOF = new Set([0xc0, 0xc1, 0xc2, 0xc3, 0xc5, 0xc6, 0xc7, 0xc9, 0xca, 0xcb, 0xcd, 0xce, 0xcf]);

interface Exif {
  x?: number;
  y?: number;
  unit?: number;
  orientation?: number;
}

/** The EXIF fields we need from a TIFF structure that starts at `base`. */
function readExif(r: Bytes, base: number, end: number): Exif {
  const order = r.u16(base);
  const little = order === 0x4949;
  if (!little && order !== 0x4d4d) return {};
  const first = r.u32(base + 4, little);
  if (first === null) return {};
  const ifd = base + first;
  const count = r.u16(ifd, little);
  if (count === null || ifd + 2 + count * 12 > end) return {};
  const out: Exif = {};
  const rational = (entry: number): number | undefined => {
    const offset = r.u32(entry + 8, little);
    if (offset === null) return undefined;
    const at = base + offset;
    if (at + 8 > end) return undefined;
    const num = r.u32(at, little);
    const den = r.u32(at + 4, little);
    return num !== null && den ? num / den : undefined;
  };
  for (let i = 0; i < count; i++) {
    const entry = ifd + 2 + i * 12;
    const tag = r.u16(entry, little);
    if (tag === 0x011a) out.x = rational(entry);
    else if (tag === 0x011b) out.y = rational(entry);
    else if (tag === 0x0128) out.unit = r.u16(entry + 8, little) ?? undefined;
    else if (tag === 0x0112) out.orientation = r.u16(entry + 8, little) ?? undefined;
  }
  return out;
}

/** Inches per unit of a resolution unit, or null when the unit only records an aspect ratio. */
function perInch(unit: 'exif' | 'jfif', value: number | undefined): number | null {
  if (unit === 'exif') return value === undefined || value === 2 ? 1 : value === 3 ? 2.54 : null;
  return value === 1 ? 1 : value === 2 ? 2.54 : null;
}

function withConflict(main: Resolution | undefined, other: Resolution | undefined): Pick<PictureFacts, 'dpi' | 'dpiConflict'> {
  if (!main) return other ? { dpi: other } : {};
  if (other && (Math.abs(other.x - main.x) > 0.5 || Math.abs(other.y - main.y) > 0.5)) return { dpi: main, dpiConflict: other };
  return { dpi: main };
}

export function readJpeg(bytes: Uint8Array): PictureFacts {
  const r = new Bytes(bytes);
  let o = 2;
  let width: number | undefined;
  let height: number | undefined;
  let jfif: Resolution | undefined;
  let exif: Exif = {};
  while (o < bytes.length) {
    if (bytes[o] !== 0xff) {
      // A stray byte between segments: look for the next marker, but not forever.
      const next = bytes.indexOf(0xff, o);
      if (next < 0 || next - o > 65536) break;
      o = next;
      continue;
    }
    const marker = r.u8(o + 1);
    if (marker === null) break;
    if (marker === 0xff) { o++; continue; }
    if (marker === 0xd9 || marker === 0xda) break;
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) { o += 2; continue; }
    const len = r.u16(o + 2);
    if (len === null || len < 2) break;
    const start = o + 4;
    const end = Math.min(o + 2 + len, bytes.length);
    if (SOF.has(marker)) {
      height = r.u16(start + 1) ?? undefined;
      width = r.u16(start + 3) ?? undefined;
    } else if (marker === 0xe0 && String.fromCharCode(...bytes.subarray(start, start + 5)) === 'JFIF\0') {
      const factor = perInch('jfif', r.u8(start + 7) ?? undefined);
      const x = r.u16(start + 8);
      const y = r.u16(start + 10);
      if (factor && x && y) jfif = { x: round1(x * factor), y: round1(y * factor), from: 'jfif' };
    } else if (marker === 0xe1 && String.fromCharCode(...bytes.subarray(start, start + 6)) === 'Exif\0\0') {
      exif = readExif(r, start + 6, end);
    }
    o = o + 2 + len;
  }
  const factor = perInch('exif', exif.unit);
  const exifDpi = factor && exif.x && exif.y ? { x: round1(exif.x * factor), y: round1(exif.y * factor), from: 'exif' as const } : undefined;
  const turned = exif.orientation !== undefined && exif.orientation >= 5 && exif.orientation <= 8;
  return {
    widthPx: turned ? height : width,
    heightPx: turned ? width : height,
    ...withConflict(exifDpi, jfif),
  };
}

export function readPng(bytes: Uint8Array): PictureFacts {
  const r = new Bytes(bytes);
  const out: PictureFacts = {};
  let o = 8;
  while (o + 8 <= bytes.length) {
    const len = r.u32(o);
    const type = String.fromCharCode(...bytes.subarray(o + 4, o + 8));
    if (len === null || o + 12 + len > bytes.length) break;
    if (type === 'IHDR') {
      out.widthPx = r.u32(o + 8) ?? undefined;
      out.heightPx = r.u32(o + 12) ?? undefined;
    } else if (type === 'pHYs' && len >= 9) {
      const x = r.u32(o + 8);
      const y = r.u32(o + 12);
      // Unit 0 records only the aspect ratio of the pixels, not a resolution.
      if (r.u8(o + 16) === 1 && x && y) out.dpi = { x: round1(x * 0.0254), y: round1(y * 0.0254), from: 'png' };
    } else if (type === 'IDAT' || type === 'IEND') {
      break;
    }
    o += 12 + len;
  }
  return out;
}

/** "{x} dpi", or "{x} x {y} dpi" when the two differ by half a dot or more. */
export function dpiText(d: Resolution): string {
  return Math.abs(d.x - d.y) >= 0.5 ? `${d.x} x ${d.y} dpi` : `${d.x} dpi`;
}
