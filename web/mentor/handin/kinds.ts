// What kind of file a hand-in is, told from its first bytes (never from its name), and the words
// used for each kind.

export type FileKind = 'empty' | 'pdf' | 'jpeg' | 'png' | 'gif' | 'tiff' | 'heic' | 'avif' | 'webp' | 'psd' | 'indesign' | 'idml' | 'zip' | 'other';

const INDESIGN = [0x06, 0x06, 0xed, 0xf5, 0xd8, 0x1d, 0x46, 0xe5, 0xbd, 0x31, 0xef, 0xe7, 0xfe, 0x74, 0xb7, 0x1d];
const PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const HEIC_BRANDS = ['heic', 'heix', 'hevc', 'hevx', 'heim', 'heis', 'hevm', 'hevs', 'mif1', 'msf1'];

const at = (b: Uint8Array, magic: readonly number[], offset = 0) => magic.every((m, i) => b[offset + i] === m);
const ascii = (b: Uint8Array, from: number, to: number) => String.fromCharCode(...b.subarray(from, to));

export function kindOf(bytes: Uint8Array, name: string, size = bytes.length): FileKind {
  if (size === 0) return 'empty';
  if (ascii(bytes, 0, 5) === '%PDF-') return 'pdf';
  if (at(bytes, [0xff, 0xd8, 0xff])) return 'jpeg';
  if (at(bytes, PNG)) return 'png';
  const six = ascii(bytes, 0, 6);
  if (six === 'GIF87a' || six === 'GIF89a') return 'gif';
  if (at(bytes, [0x49, 0x49, 0x2a, 0x00]) || at(bytes, [0x4d, 0x4d, 0x00, 0x2a])) return 'tiff';
  if (ascii(bytes, 4, 8) === 'ftyp') {
    const brand = ascii(bytes, 8, 12);
    if (HEIC_BRANDS.includes(brand)) return 'heic';
    if (brand === 'avif' || brand === 'avis') return 'avif';
  }
  if (ascii(bytes, 0, 4) === 'RIFF' && ascii(bytes, 8, 12) === 'WEBP') return 'webp';
  if (ascii(bytes, 0, 4) === '8BPS') return 'psd';
  if (at(bytes, INDESIGN)) return 'indesign';
  if (at(bytes, [0x50, 0x4b, 0x03, 0x04]) || at(bytes, [0x50, 0x4b, 0x05, 0x06])) return /\.idml$/i.test(name.trim()) ? 'idml' : 'zip';
  if (ascii(bytes, 0, Math.min(bytes.length, 1024)).includes('%PDF-')) return 'pdf';
  return 'other';
}

export const KIND_DESCRIPTION: Record<FileKind, string> = {
  pdf: 'a PDF',
  jpeg: 'a JPEG picture',
  png: 'a PNG picture',
  gif: 'a GIF picture',
  tiff: 'a TIFF picture',
  heic: 'an iPhone photo in HEIC format',
  avif: 'an AVIF picture',
  webp: 'a WebP picture',
  psd: 'a Photoshop file (.psd)',
  indesign: 'your InDesign document itself (.indd), which only opens in InDesign',
  idml: 'an InDesign Markup file (.idml)',
  zip: 'a zip archive',
  empty: 'an empty file (0 bytes)',
  other: 'a kind of file Typestead does not recognize',
};

export const KIND_SHORT: Record<FileKind, string> = {
  pdf: 'PDF', jpeg: 'JPEG', png: 'PNG', gif: 'GIF', tiff: 'TIFF', heic: 'HEIC photo', avif: 'AVIF', webp: 'WebP',
  psd: 'Photoshop file', indesign: 'InDesign document', idml: 'IDML', zip: 'zip archive', empty: 'empty file', other: 'unknown kind',
};

export const KIND_ENDINGS: Partial<Record<FileKind, string[]>> = {
  pdf: ['pdf'], jpeg: ['jpg', 'jpeg'], png: ['png'], gif: ['gif'], tiff: ['tif', 'tiff'], heic: ['heic', 'heif'],
  avif: ['avif'], webp: ['webp'], psd: ['psd'], indesign: ['indd'], idml: ['idml'], zip: ['zip'],
};
