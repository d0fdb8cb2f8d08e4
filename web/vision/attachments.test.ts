import { describe, expect, it } from 'vitest';
import { applyAttachments, cleanText, kindOf, readAttachment, sizeLabel, summarize, type Attachment } from './attachments';

describe('attachments', () => {
  it.each([
    ['moodboard.HEIC', '', 'image'],
    ['clip', 'image/png', 'image'],
    ['brief.pdf', '', 'pdf'],
    ['brief', 'application/pdf', 'pdf'],
    ['brief.docx', '', 'word'],
    ['notes.md', '', 'text'],
    ['data', 'application/json', 'text'],
    ['page', 'text/html', 'text'],
    ['layout.indd', '', 'design'],
    ['Chewy.ttf', '', 'design'],
    ['archive.zip', 'application/zip', 'other'],
  ])('%s (%s) is %s', (name, type, kind) => {
    expect(kindOf({ name, type })).toBe(kind);
  });

  it('cleans text and cuts it past 12,000 characters with a note', () => {
    expect(cleanText('a  \r\nb\t\n\n\n\nc\r')).toBe('a\nb\n\nc');
    const long = cleanText('x'.repeat(15000));
    expect(long).toBe(`${'x'.repeat(12000)}\n\n[… 3000 more characters not shown]`);
  });

  it.each([
    [{ kind: 'pdf', size: 2048, pages: 40, text: 'abc' }, '40 pages · 3 characters read · 2 KB'],
    [{ kind: 'pdf', size: 3 * 1024 * 1024, pages: 1 }, '1 page · pictures only · 3.0 MB'],
    [{ kind: 'image', size: 100, images: ['data:'] }, 'picture · 1 KB'],
    [{ kind: 'text', size: 5000, text: 'hello' }, '5 characters read · 5 KB'],
    [{ kind: 'design', size: 10, note: 'n' }, '1 KB · name only'],
  ])('summary %#', (fields, line) => {
    expect(summarize({ id: '', name: 'f', mime: '', images: [], ...fields } as Attachment)).toBe(line);
    expect(sizeLabel(0)).toBe('1 KB');
  });

  it.each([
    ['layout.indd', '', 'layout.indd is a design file (0.0 MB). The voices see its name only; open it in InDesign and capture the screen, or export a PDF and attach that.'],
    ['a.zip', 'application/zip', 'a.zip is a format Typestead cannot read yet (application/zip). The voices see its name only.'],
    ['a.bin', '', 'a.bin is a format Typestead cannot read yet (unknown type). The voices see its name only.'],
  ])('%s becomes a note', async (name, type, note) => {
    expect((await readAttachment(new File(['x'], name, { type }))).note).toBe(note);
  });

  it('reads a text file and an RTF file into text', async () => {
    expect((await readAttachment(new File(['# Brief\r\n\r\n\r\nA poster.'], 'brief.md'))).text).toBe('# Brief\n\nA poster.');
    expect((await readAttachment(new File(['{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0 Caf\\\'e9 poster\\par next}'], 'b.rtf'))).text).toBe('Café poster\nnext');
  });

  it('keeps a file over the size cap out of memory', async () => {
    const big = { name: 'huge.png', type: 'image/png', size: 80 * 1024 * 1024 } as File;
    expect((await readAttachment(big)).note).toMatch(/^huge\.png is too large to read \(80\.0 MB/);
  });

  it('folds texts into the brief, keeps the first picture and names the others', () => {
    const base = { id: '', mime: '', size: 1 };
    const folded = applyAttachments('A poster', [
      { ...base, name: 'one.png', kind: 'image', images: ['data:one'] },
      { ...base, name: 'two.png', kind: 'image', images: ['data:two'] },
      { ...base, name: 'notes.md', kind: 'text', images: [], text: 'Loud.' },
      { ...base, name: 'x.psd', kind: 'design', images: [], note: 'x.psd is a design file.' },
    ]);
    expect(folded.image).toBe('data:one');
    expect(folded.input).toBe('A poster\n\n[from notes.md]\nLoud.');
    expect(folded.notices).toEqual(['x.psd is a design file.', 'Only the first picture goes to the model; two.png was left out.']);
  });

  const pdf = (name: string, text?: string) => ({ id: '', mime: '', size: 1, name, kind: 'pdf' as const, pages: 3, images: [`data:${name}-1`, `data:${name}-2`], ...(text ? { text } : {}) });
  const png = (name: string) => ({ id: '', mime: '', size: 1, name, kind: 'image' as const, images: [`data:${name}`] });
  it.each([
    ['a picture file wins over an earlier PDF with text', [pdf('brief.pdf', 'Words.'), png('mood.png')], 'data:mood.png', []],
    ['a scanned PDF left out is named', [pdf('scan.pdf'), png('mood.png')], 'data:mood.png', ['Only the first picture goes to the model; scan.pdf was left out.']],
    ['a scan alone goes as its first page', [{ ...pdf('scan.pdf'), note: 'this PDF carries no live text (a scan or outlines), so only its pictures go to the model' }], 'data:scan.pdf-1', []],
    ['without a picture file, the first drawn PDF page', [pdf('a.pdf', 'A.'), pdf('b.pdf', 'B.')], 'data:a.pdf-1', []],
  ])('%s', (_, attachments, image, pictureNotices) => {
    const folded = applyAttachments('', attachments);
    expect(folded.image).toBe(image);
    expect(folded.notices.filter((n) => n.startsWith('Only the first picture'))).toEqual(pictureNotices);
  });

  it('says when a PDF goes as pictures only', () => {
    const scan = { ...pdf('scan.pdf'), note: 'this PDF carries no live text (a scan or outlines), so only its pictures go to the model' };
    expect(applyAttachments('', [scan]).notices).toEqual(['scan.pdf: this PDF carries no live text (a scan or outlines), so only its pictures go to the model']);
  });
});
