// Bounded big-endian reads over a byte array. Every read checks its range first, so a font with
// lying offsets or counts ends in a FontFormatError instead of reading garbage or running away.

export class FontFormatError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'FontFormatError';
  }
}

/**
 * A plain Uint8Array over the same memory. Node's Buffer is a Uint8Array whose slice() shares
 * memory instead of copying, so every entry point takes its input through here before slicing.
 */
export function plainBytes(bytes: Uint8Array): Uint8Array {
  return Object.getPrototypeOf(bytes) === Uint8Array.prototype
    ? bytes
    : new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}

export class ByteReader {
  readonly bytes: Uint8Array;
  private readonly view: DataView;

  constructor(bytes: Uint8Array) {
    this.bytes = plainBytes(bytes);
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  }

  get length(): number {
    return this.bytes.length;
  }

  need(offset: number, size: number, what = 'read'): void {
    if (!Number.isInteger(offset) || offset < 0 || size < 0 || offset + size > this.bytes.length) {
      throw new FontFormatError(`${what} at ${offset} (${size} bytes) out of range`);
    }
  }

  u8(offset: number): number {
    this.need(offset, 1, 'u8 read');
    return this.view.getUint8(offset);
  }

  i8(offset: number): number {
    this.need(offset, 1, 'i8 read');
    return this.view.getInt8(offset);
  }

  u16(offset: number): number {
    this.need(offset, 2, 'u16 read');
    return this.view.getUint16(offset);
  }

  i16(offset: number): number {
    this.need(offset, 2, 'i16 read');
    return this.view.getInt16(offset);
  }

  u32(offset: number): number {
    this.need(offset, 4, 'u32 read');
    return this.view.getUint32(offset);
  }

  i32(offset: number): number {
    this.need(offset, 4, 'i32 read');
    return this.view.getInt32(offset);
  }

  /** 16.16 fixed-point number. */
  fixed(offset: number): number {
    return this.i32(offset) / 65536;
  }

  /** 2.14 fixed-point number. */
  f2dot14(offset: number): number {
    return this.i16(offset) / 16384;
  }

  tag(offset: number): string {
    this.need(offset, 4, 'tag read');
    return String.fromCharCode(...this.bytes.subarray(offset, offset + 4));
  }

  slice(offset: number, size: number, what = 'slice'): Uint8Array {
    this.need(offset, size, what);
    return this.bytes.subarray(offset, offset + size);
  }
}

/** Growable big-endian writer. */
export class ByteWriter {
  private buf = new Uint8Array(256);
  private view = new DataView(this.buf.buffer);
  length = 0;

  private reserve(extra: number): void {
    if (this.length + extra <= this.buf.length) return;
    let size = this.buf.length * 2;
    while (size < this.length + extra) size *= 2;
    const next = new Uint8Array(size);
    next.set(this.buf.subarray(0, this.length));
    this.buf = next;
    this.view = new DataView(next.buffer);
  }

  u8(v: number): void {
    this.reserve(1);
    this.view.setUint8(this.length, v);
    this.length += 1;
  }

  u16(v: number): void {
    this.reserve(2);
    this.view.setUint16(this.length, v);
    this.length += 2;
  }

  i16(v: number): void {
    this.reserve(2);
    this.view.setInt16(this.length, clampInt16(v));
    this.length += 2;
  }

  u32(v: number): void {
    this.reserve(4);
    this.view.setUint32(this.length, v >>> 0);
    this.length += 4;
  }

  bytes(data: Uint8Array): void {
    this.reserve(data.length);
    this.buf.set(data, this.length);
    this.length += data.length;
  }

  /** Pads with zero bytes up to a multiple of `alignment`. */
  align(alignment: number): void {
    while (this.length % alignment !== 0) this.u8(0);
  }

  result(): Uint8Array {
    return this.buf.slice(0, this.length);
  }
}

/** Rounds half up (the font tools' convention) and clamps to the signed 16-bit range. */
export function clampInt16(v: number): number {
  const r = Math.floor(v + 0.5);
  return r < -32768 ? -32768 : r > 32767 ? 32767 : r;
}

export function clampUint16(v: number): number {
  const r = Math.floor(v + 0.5);
  return r < 0 ? 0 : r > 65535 ? 65535 : r;
}

export function setU16(bytes: Uint8Array, offset: number, v: number): void {
  bytes[offset] = (v >>> 8) & 0xff;
  bytes[offset + 1] = v & 0xff;
}

export function setI16(bytes: Uint8Array, offset: number, v: number): void {
  setU16(bytes, offset, clampInt16(v) & 0xffff);
}

export function setU32(bytes: Uint8Array, offset: number, v: number): void {
  bytes[offset] = (v >>> 24) & 0xff;
  bytes[offset + 1] = (v >>> 16) & 0xff;
  bytes[offset + 2] = (v >>> 8) & 0xff;
  bytes[offset + 3] = v & 0xff;
}
