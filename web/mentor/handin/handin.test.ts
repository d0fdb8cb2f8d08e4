import { describe, expect, it } from 'vitest';
import { checkFile, type FileCheck } from './checks';
import { expectationsOf } from './expectations';
import { checkFileName } from './fileName';
import { kindOf } from './kinds';
import { describePageSizes, pageSizeHint } from './pageSizes';
import { readJpeg, readPng } from './pictures';
import { pageSizeOf, readHandIn, type FileFacts } from './readHandIn';
import { namingPattern } from './rules';
import { sizeText, summaryOf } from './summary';

const bytes = (...parts: (number[] | string)[]) => new Uint8Array(parts.flatMap((p) => (typeof p === 'string' ? [...p].map((c) => c.charCodeAt(0)) : p)));
const u16 = (n: number) => [n >> 8, n & 255];
const u32 = (n: number) => [(n >>> 24) & 255, (n >> 16) & 255, (n >> 8) & 255, n & 255];

/** A JPEG header: optional JFIF (units, density), optional big-endian EXIF, a start-of-frame. */
function jpeg({ jfif, exif, width = 2400, height = 1600 }: { jfif?: [number, number]; exif?: { x?: number; unit?: number; orientation?: number; offset?: number }; width?: number; height?: number }) {
  const segs: number[] = [0xff, 0xd8];
  if (jfif) segs.push(0xff, 0xe0, ...u16(16), ...bytes('JFIF\0'), 1, 1, jfif[0], ...u16(jfif[1]), ...u16(jfif[1]), 0, 0);
  if (exif) {
    const entries: number[][] = [];
    const dataAt = 8 + 2 + 12 * 4 + 4;
    const off = exif.offset ?? dataAt;
    if (exif.x !== undefined) {
      entries.push([...u16(0x011a), ...u16(5), ...u32(1), ...u32(off)]);
      entries.push([...u16(0x011b), ...u16(5), ...u32(1), ...u32(off)]);
    }
    if (exif.unit !== undefined) entries.push([...u16(0x0128), ...u16(3), ...u32(1), ...u16(exif.unit), 0, 0]);
    if (exif.orientation !== undefined) entries.push([...u16(0x0112), ...u16(3), ...u32(1), ...u16(exif.orientation), 0, 0]);
    while (entries.length < 4) entries.push([...u16(0x9999), ...u16(3), ...u32(1), 0, 0, 0, 0]);
    const tiff = [...bytes('MM'), 0, 42, ...u32(8), ...u16(4), ...entries.flat(), ...u32(0), ...u32(exif.x ?? 0), ...u32(1)];
    segs.push(0xff, 0xe1, ...u16(2 + 6 + tiff.length), ...bytes('Exif\0\0'), ...tiff);
  }
  segs.push(0xff, 0xc0, ...u16(11), 8, ...u16(height), ...u16(width), 1, 1, 0x11, 0, 0xff, 0xd9);
  return new Uint8Array(segs);
}

function png(width: number, height: number, phys?: [number, number]) {
  const chunk = (type: string, data: number[]) => [...u32(data.length), ...bytes(type), ...data, 0, 0, 0, 0];
  return new Uint8Array([
    ...[0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a],
    ...chunk('IHDR', [...u32(width), ...u32(height), 8, 2, 0, 0, 0]),
    ...(phys ? chunk('pHYs', [...u32(phys[0]), ...u32(phys[0]), phys[1]]) : []),
    ...chunk('IEND', []),
  ]);
}

describe('picture readers', () => {
  it.each([
    ['JFIF per inch', { jfif: [1, 300] as [number, number] }, { widthPx: 2400, heightPx: 1600, dpi: { x: 300, y: 300, from: 'jfif' } }],
    ['JFIF per cm', { jfif: [2, 118] as [number, number] }, { dpi: { x: 299.7, y: 299.7, from: 'jfif' } }],
    ['JFIF units 0 is only an aspect ratio', { jfif: [0, 1] as [number, number] }, { dpi: undefined }],
    ['EXIF 300 beats JFIF 72, which stays as the conflict', { jfif: [1, 72] as [number, number], exif: { x: 300, unit: 2 } }, { dpi: { x: 300, y: 300, from: 'exif' }, dpiConflict: { x: 72, y: 72, from: 'jfif' } }],
    ['EXIF unit 1 records no resolution', { exif: { x: 1, unit: 1 } }, { dpi: undefined }],
    ['EXIF orientation 6 swaps the size', { exif: { orientation: 6 } }, { widthPx: 1600, heightPx: 2400 }],
    ['an EXIF offset past the end means no resolution', { exif: { x: 300, unit: 2, offset: 100000 } }, { dpi: undefined }],
  ])('%s', (_n, spec, expected) => {
    const facts = readJpeg(jpeg(spec));
    expect(facts).toMatchObject(Object.fromEntries(Object.entries(expected).filter(([, v]) => v !== undefined)));
    if ('dpi' in expected && expected.dpi === undefined) expect(facts.dpi).toBeUndefined();
  });

  it.each([
    ['pixels per metre', [11811, 1] as [number, number], { x: 300, y: 300, from: 'png' }],
    ['unit 0 is only an aspect ratio', [11811, 0] as [number, number], undefined],
  ])('PNG pHYs %s', (_n, phys, dpi) => {
    expect(readPng(png(100, 50, phys))).toEqual({ widthPx: 100, heightPx: 50, ...(dpi ? { dpi } : {}) });
  });

  it('a PNG cut inside a chunk reads what came before it', () => {
    expect(readPng(png(100, 50).subarray(0, 20))).toEqual({});
  });
});

describe('kindOf', () => {
  it.each([
    [bytes('%PDF-1.7'), 'a.jpg', 'pdf'],
    [bytes('junk', ' '.repeat(500), '%PDF-1.4'), 'a', 'pdf'],
    [new Uint8Array([0xff, 0xd8, 0xff, 0xe0]), 'a.pdf', 'jpeg'],
    [png(1, 1), 'a', 'png'],
    [bytes('GIF89a'), 'a', 'gif'],
    [new Uint8Array([0x49, 0x49, 0x2a, 0]), 'a', 'tiff'],
    [bytes([0, 0, 0, 0x18], 'ftypheic'), 'a', 'heic'],
    [bytes([0, 0, 0, 0x18], 'ftypavif'), 'a', 'avif'],
    [bytes('RIFF', [0, 0, 0, 0], 'WEBP'), 'a', 'webp'],
    [bytes('8BPS'), 'a', 'psd'],
    [new Uint8Array([0x06, 0x06, 0xed, 0xf5, 0xd8, 0x1d, 0x46, 0xe5, 0xbd, 0x31, 0xef, 0xe7, 0xfe, 0x74, 0xb7, 0x1d]), 'a.pdf', 'indesign'],
    [bytes('PK', [3, 4]), 'Book.IDML', 'idml'],
    [bytes('PK', [3, 4]), 'Book.zip', 'zip'],
    [bytes('hello'), 'a.pdf', 'other'],
  ])('%o named %s is %s', (b, name, kind) => {
    expect(kindOf(b, name)).toBe(kind);
  });
});

describe('file names', () => {
  const pattern = namingPattern("/^(?<lastname>\\p{Lu}[\\p{L}\\p{M}'-]+)_Anatomy\\.pdf$/u")!;
  const latinOnly = namingPattern("/^(?<lastname>[A-Z][A-Za-z'-]+)_Anatomy\\.pdf$/")!;
  it.each([
    ['Smith_Anatomy.pdf', pattern, 'met', 'Smith_Anatomy.pdf fits the brief.'],
    ['García_Anatomy.pdf', pattern, 'met', 'fits the brief'],
    ['Łukasz_Anatomy.pdf', pattern, 'met', 'fits the brief'],
    ['Łukasz_Anatomy.pdf', latinOnly, 'your_call', 'cannot check Ł'],
    ['Smith_Anatomy.PDF', pattern, 'not_met', 'Write the ending in small letters: .pdf, not .PDF.'],
    ['Smith_Anatomy.pdf.pdf', pattern, 'not_met', 'ends in .pdf twice'],
    ['Smith_Anatomy (1).pdf', pattern, 'not_met', 'Take out "(1)"'],
    ['Smith_Anatomy copy.pdf', pattern, 'not_met', 'Take out "copy"'],
    ['Smith_Anat\u200bomy.pdf', pattern, 'not_met', 'invisible character'],
    ['Smith-Anatomy.pdf', pattern, 'not_met', 'underscores (_) where the name has hyphens'],
    ['Smith Anatomy.pdf', pattern, 'not_met', 'underscores (_) where the name has spaces'],
    ['smith_Anatomy.pdf', pattern, 'not_met', 'Start the name with a capital letter.'],
    [' Smith_Anatomy.pdf', pattern, 'not_met', 'The name starts with a space. Take it out.'],
    ['Lastname_anatomy.pdf', pattern, 'not_met', 'still starts with the example'],
    ['Anatomy_Smith.pdf', pattern, 'not_met', 'letter by letter'],
  ])('%j', (name, re, result, words) => {
    const check = checkFileName(name, re, 'Lastname_Anatomy.pdf');
    expect(check.result).toBe(result);
    expect(check.detail).toContain(words);
  });

  it("a last name with an underscore is the student's call", () => {
    const re = namingPattern('^(?<lastname>[\\w ]+)_Anatomy\\.pdf$')!;
    expect(checkFileName('van der Berg_Anatomy.pdf', re, 'Lastname_Anatomy.pdf')).toMatchObject({ result: 'your_call' });
  });
});

describe('page sizes', () => {
  it.each([
    [[[0, 0, 612, 792], 1, 0], { widthIn: 8.5, heightIn: 11 }],
    [[[0, 0, 612, 792], 1, 90], { widthIn: 11, heightIn: 8.5 }],
    [[[0, 0, 612, 792], 2, 270], { widthIn: 22, heightIn: 17 }],
  ] as const)('view box %o × unit, turned', ([view, unit, rotate], size) => {
    expect(pageSizeOf(view, unit, rotate)).toEqual(size);
  });

  const p = (w: number, h: number) => ({ widthIn: w, heightIn: h });
  it.each([
    [[p(8.5, 11)], 1, 'The page is 8.5 x 11 in.'],
    [[p(8.5, 11), p(8.5, 11)], 2, 'All 2 pages are 8.5 x 11 in.'],
    [[p(8.5, 11), p(8.5, 11), p(8.5, 11), p(11, 8.5), p(8.5, 11), p(11, 8.5)], 6, 'Pages 1 to 3 and 5 are 8.5 x 11 in. Pages 4 and 6 are 11 x 8.5 in.'],
    [[p(6, 9), p(6, 9)], 500, 'All 2 pages are 6 x 9 in. Typestead measured the first 2 pages.'],
  ])('%o', (sizes, total, text) => {
    expect(describePageSizes(sizes, total)).toBe(text);
  });

  it.each([
    ['turned', p(11, 8.5), {}, 'other Orientation'],
    ['spreads', p(17, 11), {}, 'Spreads'],
    ['marks or bleed', p(9.5, 12), {}, 'set the bleed to 0'],
    ['marks with bleed wanted', p(9.5, 12), { bleedIn: 0.125 }, 'keep Use Document Bleed Settings'],
    ['other', p(5, 5), {}, 'File > Document Setup'],
  ])('hint: %s', (_n, size, extra, words) => {
    expect(pageSizeHint([size], { pageWidthIn: 8.5, pageHeightIn: 11, ...extra })).toContain(words);
  });
});

const handIn = (file: object, format = 'PDF', naming = '', fileName = 'Lastname_Book.pdf', pages = '') => ({ files: '', naming, fileName, pages, format, limits: [], file });
const pdf = (extra: Partial<FileFacts>): FileFacts => ({ name: 'Smith_Book.pdf', size: 2_000_000, kind: 'pdf', pages: 1, pageSizes: [{ widthIn: 8.5, heightIn: 11 }], ...extra });
const byId = (checks: FileCheck[], id: string) => checks.find((c) => c.id === id);

describe('checkFile', () => {
  it('a 2-page spread PDF against 4 pages of 8.5 x 11 is diagnosed as spreads', () => {
    const e = expectationsOf(handIn({ kind: 'pdf', pages: 4, pageWidthIn: 8.5, pageHeightIn: 11 }), 'indesign')!;
    const checks = checkFile(pdf({ pages: 2, pageSizes: [{ widthIn: 17, heightIn: 11 }, { widthIn: 17, heightIn: 11 }] }), e);
    expect(byId(checks, 'pdf-pages')).toMatchObject({ result: 'not_met', detail: expect.stringContaining('choose Pages, not Spreads') });
    expect(byId(checks, 'pdf-page-size')).toMatchObject({ result: 'not_met' });
  });

  it.each([
    ['with bleed all round: met', [6.25, 9.25], 'met'],
    ['trim size: your call', [6, 9], 'your_call'],
    ['with marks: not met', [7.5, 10.5], 'not_met'],
  ])('a press PDF with bleed, %s', (_n, [w, h], result) => {
    const e = expectationsOf(handIn({ kind: 'pdf', minPages: 16, pageWidthIn: 6, pageHeightIn: 9, bleedIn: 0.125, orientation: 'portrait' }, 'PDF (Press Quality, with bleed)'), 'indesign')!;
    expect(byId(checkFile(pdf({ pages: 16, pageSizes: [{ widthIn: w, heightIn: h }] }), e), 'pdf-page-size')?.result).toBe(result);
  });

  it.each([
    ['empty', { kind: 'empty', size: 0, pages: undefined, pageSizes: undefined }, 'not_met', 'This file is empty (0 bytes)'],
    ['a password', { problem: 'password' }, 'not_met', 'untick Require a password'],
    ['damaged', { problem: 'damaged' }, 'not_met', 'damaged'],
    ['unopened', { problem: 'unopened' }, 'cant_check', 'could not open'],
    ['a JPEG', { kind: 'jpeg' }, 'not_met', 'This is a JPEG picture. The brief asks for a PDF.'],
    ['no ending', { name: 'Smith_Book' }, 'not_met', 'Add .pdf to the end of the name.'],
    ['a wrong ending', { name: 'Smith_Book.jpg' }, 'not_met', 'Rename it so it ends in .pdf.'],
    ['too big and unknown', { kind: 'other', problem: 'too_big', size: 301 * 1024 * 1024 }, 'cant_check', 'This file is 301.0 MB, too big to read here'],
  ] as const)('file type: %s', (_n, facts, result, words) => {
    const e = expectationsOf(handIn({ kind: 'pdf' }), 'indesign')!;
    const check = byId(checkFile(pdf(facts as Partial<FileFacts>), e), 'file-type')!;
    expect(check.result).toBe(result);
    expect(check.detail).toContain(words);
  });

  it.each([
    ['right', { widthPx: 2400, heightPx: 2400, dpi: { x: 300, y: 300, from: 'exif' } }, 'met'],
    ['too big', { widthPx: 3000, heightPx: 3000, dpi: { x: 300, y: 300, from: 'exif' } }, 'not_met'],
    ['wrong resolution', { widthPx: 2400, heightPx: 2400, dpi: { x: 72, y: 72, from: 'jfif' } }, 'not_met'],
    ['no resolution', { widthPx: 2400, heightPx: 2400 }, 'your_call'],
    ['EXIF 300 with JFIF 72', { widthPx: 2400, heightPx: 2400, dpi: { x: 300, y: 300, from: 'exif' }, dpiConflict: { x: 72, y: 72, from: 'jfif' } }, 'your_call'],
    ['fits only turned', { widthPx: 2000, heightPx: 1000, dpi: { x: 300, y: 300, from: 'exif' } }, 'your_call'],
  ])('picture size: %s', (_n, facts, result) => {
    const e = expectationsOf(handIn({ kind: 'images', image: { maxWidthPx: 1000, maxHeightPx: 2400, dpi: 300 } }, 'JPG'), 'indesign')!;
    if (_n !== 'fits only turned') e.rules.image = { maxWidthPx: 2400, maxHeightPx: 2400, dpi: 300 };
    const check = byId(checkFile({ name: 'Smith_1.jpg', size: 1000, kind: 'jpeg', ...facts } as FileFacts, e), 'image-size')!;
    expect(check.result).toBe(result);
  });

  it('an unreadable file fails every check as can\'t check', () => {
    const e = expectationsOf(handIn({ kind: 'pdf', pages: 1, warnMB: 20 }, 'PDF', '^x$'), 'indesign')!;
    const checks = checkFile({ name: 'x', size: 10, kind: 'other', problem: 'unread' }, e);
    expect(checks.map((c) => c.result)).toEqual(['cant_check', 'cant_check', 'cant_check', 'cant_check']);
  });

  it('sizes and summaries', () => {
    expect([0, 10, 1023 * 1024, 5 * 1024 * 1024].map(sizeText)).toEqual(['0 bytes', '1 KB', '1023 KB', '5.0 MB']);
    expect(summaryOf(pdf({ pages: 2, pageSizes: [{ widthIn: 8.5, heightIn: 11 }, { widthIn: 11, heightIn: 8.5 }] }))).toBe('PDF · 2 pages · mixed page sizes · 1.9 MB');
    expect(summaryOf({ name: 'e', size: 0, kind: 'empty' })).toBe('empty file · 0 bytes');
  });
});

describe('readHandIn', () => {
  it('reads only the first 4 KB of a file over 300 MB', async () => {
    const read: [number, number][] = [];
    const head = new Uint8Array(4096);
    head.set(bytes('%PDF-1.7'));
    const huge = {
      size: 301 * 1024 * 1024,
      slice(start: number, end: number) {
        read.push([start, end]);
        return new Blob([head.slice(start, end)]);
      },
      arrayBuffer() {
        throw new Error('the whole file must never be read');
      },
    } as unknown as Blob;
    expect(await readHandIn(huge, 'Big.pdf')).toEqual({ name: 'Big.pdf', size: 301 * 1024 * 1024, kind: 'pdf', problem: 'too_big' });
    expect(read).toEqual([[0, 4096]]);
  });
});

describe('added PDF checks', () => {
  const print = expectationsOf(handIn({ kind: 'pdf' }, 'PDF (High Quality Print)'), 'indesign')!;
  it.each([
    ['a font left out', { fonts: [{ name: 'Garamond', embedded: true }, { name: 'Helvetica', embedded: false }] }, 'pdf-fonts', 'not_met', 'Not inside the PDF: Helvetica.'],
    ['every font inside', { fonts: [{ name: 'Garamond', embedded: true }] }, 'pdf-fonts', 'met', 'Its one font is inside the PDF.'],
    ['a picture under 150 ppi', { pictures: [{ page: 2, widthPx: 100, heightPx: 100, ppi: 100 }], picturePages: 1 }, 'pdf-images', 'not_met', 'page 2 (100 ppi)'],
    ['a picture under 300 ppi', { pictures: [{ page: 1, widthPx: 100, heightPx: 100, ppi: 200 }], picturePages: 1 }, 'pdf-images', 'your_call', 'Under 300 ppi as placed: page 1 (200 ppi)'],
    ['pictures at 300 ppi', { pictures: [{ page: 1, widthPx: 100, heightPx: 100, ppi: 300 }], picturePages: 1 }, 'pdf-images', 'met', 'Every picture'],
  ])('%s', (_n, facts, id, result, words) => {
    const check = byId(checkFile(pdf(facts), print), id)!;
    expect(check.result).toBe(result);
    expect(check.detail).toContain(words);
  });

  it('pictures are not judged for a PDF that is not for print', () => {
    const screen = expectationsOf(handIn({ kind: 'pdf' }, 'PDF'), 'indesign')!;
    expect(byId(checkFile(pdf({ pictures: [{ page: 1, widthPx: 10, heightPx: 10, ppi: 10 }] }), screen), 'pdf-images')).toBeUndefined();
  });
});
