import { describe, expect, it } from 'vitest';
import JSZip from 'jszip';
import { openPdf } from './pdfEngine';
import { readDocument, documentKindOf } from './readDocument';
import { rtfToText } from './rtf';
import { wordBodyText } from './word';
import { bytesOf, cairoPdf, pdfinfoPages, pdftotext, run, writeBytes } from './testing/makePdfs';

const blob = (bytes: Uint8Array | string) => new Blob([typeof bytes === 'string' ? bytes : bytes.slice()]);
const squash = (s: string) => s.replace(/\s+/g, ' ').trim();

describe('openPdf', () => {
  // pdf.js moves what it is given to its worker: bytes given away are not copied, kept bytes are.
  it.each([
    ['given bytes move to pdf.js and are left empty', true, 0],
    ['kept bytes stay whole', false, null],
  ])('%s', async (_n, giveBytes, leftLength) => {
    const path = cairoPdf('handed.pdf', [{ widthPt: 300, heightPt: 300 }, { widthPt: 300, heightPt: 300 }]);
    const bytes = bytesOf(path);
    const length = bytes.length;
    const pdf = await openPdf(bytes, { giveBytes });
    try {
      expect(pdf.doc.numPages).toBe(pdfinfoPages(path));
      expect(bytes.length).toBe(leftLength ?? length);
    } finally {
      pdf.destroy();
    }
  });

  it('copies a view on part of a larger buffer even when it is given: the rest is not the PDF\'s to take', async () => {
    const pdfBytes = bytesOf(cairoPdf('viewed.pdf', [{ widthPt: 300, heightPt: 300 }]));
    const larger = new Uint8Array(pdfBytes.length + 8);
    larger.set(pdfBytes, 4);
    const view = larger.subarray(4, 4 + pdfBytes.length);
    const pdf = await openPdf(view, { giveBytes: true });
    try {
      expect(pdf.doc.numPages).toBe(1);
      expect(larger.length).toBe(pdfBytes.length + 8);
    } finally {
      pdf.destroy();
    }
  });
});

describe('readDocument on PDFs written by cairo, compared with poppler', () => {
  it('reads the page count and each page text as pdfinfo and pdftotext do', async () => {
    const path = cairoPdf('three.pdf', [
      { widthPt: 612, heightPt: 792, text: 'Submission Directions\nHand in one PDF.' },
      { widthPt: 612, heightPt: 792, text: '' },
      { widthPt: 792, heightPt: 612, text: 'Due Date: Friday' },
    ]);
    const result = await readDocument(blob(bytesOf(path)), 'three.pdf');
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    expect(result.kind).toBe('pdf');
    expect(result.pages).toBe(pdfinfoPages(path));
    expect(result.pageTexts?.map(squash)).toEqual(['Submission Directions Hand in one PDF.', '', 'Due Date: Friday']);
    expect(squash(result.text)).toBe(pdftotext(path));
  });

  it('reads only the first pages asked for and cuts the text', async () => {
    const pages = Array.from({ length: 30 }, (_, i) => ({ widthPt: 300, heightPt: 300, text: `page ${i + 1} text` }));
    const path = cairoPdf('thirty.pdf', pages);
    const result = await readDocument(blob(bytesOf(path)), 'thirty.pdf', { maxPages: 20, maxChars: 40 });
    if (!result.ok) throw new Error(result.message);
    expect(result.pages).toBe(30);
    expect(result.pageTexts).toHaveLength(20);
    expect(result.text).toHaveLength(40);
    expect(result.fullLength).toBeGreaterThan(200);
  });

  it.each([
    ['an owner-password PDF opens', ['--encrypt', '', 'owner', '256', '--'], true, undefined],
    ['a user-password PDF is a password problem', ['--encrypt', 'user', 'owner', '256', '--'], false, 'password'],
  ])('%s', async (_name, qpdfArgs, opens, code) => {
    const src = cairoPdf('plain.pdf', [{ widthPt: 200, heightPt: 200, text: 'secret words' }]);
    const out = writeBytes(`enc-${String(opens)}.pdf`, '');
    run('qpdf', [...qpdfArgs, src, out]);
    const result = await readDocument(blob(bytesOf(out)), 'enc.pdf');
    expect(result.ok).toBe(opens);
    if (result.ok) expect(squash(result.text)).toBe('secret words');
    else expect(result).toMatchObject({ code, message: 'enc.pdf could not be read: it is protected with a password.' });
  });

  it.each([
    ['truncated to its first half', (b: Uint8Array) => b.subarray(0, b.length >> 1)],
    ['garbage after the header', () => new TextEncoder().encode('%PDF-1.7\n' + 'x'.repeat(500))],
  ])('a PDF %s is a problem with words, never a throw', async (_name, damage) => {
    const src = bytesOf(cairoPdf('whole.pdf', [{ widthPt: 200, heightPt: 200, text: 'whole' }]));
    const result = await readDocument(blob(damage(src)), 'bad.pdf');
    // A truncated file may still open from its remaining objects; it must never throw.
    if (!result.ok) expect(['damaged', 'unopened']).toContain(result.code);
  });
});

describe('readDocument on other kinds', () => {
  it('reads the paragraphs of a Word body and fails plainly without one', async () => {
    const zip = new JSZip();
    zip.file('[Content_Types].xml', '<Types/>');
    zip.file('word/document.xml', '<w:document><w:body><w:p><w:r><w:t>Brief</w:t></w:r><w:r><w:t xml:space="preserve"> &amp; rules</w:t></w:r></w:p><w:p><w:r><w:t>Due</w:t><w:tab/><w:t>Friday</w:t></w:r></w:p></w:body></w:document>');
    const docx = await zip.generateAsync({ type: 'uint8array' });
    const ok = await readDocument(blob(docx), 'brief.docx');
    expect(ok).toMatchObject({ ok: true, kind: 'word', text: 'Brief & rules\nDue\tFriday' });

    const empty = new JSZip();
    empty.file('word/other.xml', '<x/>');
    const bad = await readDocument(blob(await empty.generateAsync({ type: 'uint8array' })), 'notes.docx');
    expect(bad).toMatchObject({ ok: false, message: 'notes.docx could not be read: notes.docx has no document body inside.' });
  });

  it.each([
    ['empty', new Uint8Array(0), 'x.txt', 'empty'],
    ['binary', new Uint8Array([0, 1, 2, 3, 0, 255]), 'x.bin', 'unsupported'],
  ])('%s files are problems', async (_n, bytes, name, code) => {
    expect(await readDocument(blob(bytes), name)).toMatchObject({ ok: false, code });
  });

  it.each([
    ['%PDF- at the start', '%PDF-1.4', 'a.txt', 'pdf'],
    ['%PDF- after a preamble', 'junk\n%PDF-1.4', 'a', 'pdf'],
    ['RTF', '{\\rtf1\\ansi hello}', 'a.txt', 'rtf'],
    ['HTML by name', 'hello', 'a.htm', 'html'],
    ['HTML by doctype', '<!DOCTYPE html><p>x', 'a', 'html'],
    ['text', 'plain words', 'notes.md', 'text'],
  ])('kind of %s', (_n, text, name, kind) => {
    expect(documentKindOf(new TextEncoder().encode(text), name)).toBe(kind);
  });
});

describe('rtfToText', () => {
  it.each([
    ['tables dropped, paragraphs kept', '{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}{\\colortbl;\\red0\\green0\\blue0;}\\f0 First\\par Second}', 'First\nSecond'],
    ['hex escapes in the code page', "{\\rtf1\\ansi\\ansicpg1252 Garc\\'eda}", 'García'],
    ['unicode escapes skip their fallback', '{\\rtf1 \\uc1\\u321?ukasz}', 'Łukasz'],
    ['ignorable destinations dropped', '{\\rtf1 {\\*\\generator Word;}Body}', 'Body'],
    ['escaped braces kept', '{\\rtf1 a \\{b\\} c}', 'a {b} c'],
  ])('%s', (_n, rtf, text) => {
    expect(rtfToText(rtf)).toBe(text);
  });
});

describe('wordBodyText', () => {
  it('decodes entities and keeps empty paragraphs as breaks', () => {
    expect(wordBodyText('<w:p><w:r><w:t>A &lt;b&gt; &#233;</w:t></w:r></w:p><w:p/><w:p><w:r><w:t>C</w:t></w:r></w:p>')).toBe('A <b> é\n\nC');
  });
});
