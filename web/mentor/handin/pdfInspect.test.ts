// The fonts and pictures of PDFs written by Ghostscript, cairo and img2pdf, each compared in the
// same test with what poppler's pdffonts and pdfimages report for the same file.
import { describe, expect, it } from 'vitest';
import { bytesOf, cairoPdf, run, workDir } from '../../documents/testing/makePdfs';
import { join } from 'node:path';
import { readPdfFonts, readPdfPictures } from './pdfInspect';

const never = new AbortController().signal;

/** pdffonts: name → embedded ("yes"/"no"). */
function pdffonts(path: string): Record<string, boolean> {
  const lines = run('pdffonts', [path]).split('\n').slice(2).filter(Boolean);
  return Object.fromEntries(lines.map((l) => {
    const cols = l.trim().split(/\s+/);
    // name type [encoding…] emb sub uni object ID: "emb" is the fifth column from the end.
    return [cols[0].replace(/^[A-Z]{6}\+/, ''), cols[cols.length - 5] === 'yes'];
  }));
}

/** pdfimages -list: page, width, height, x-ppi, y-ppi of each image. */
function pdfimages(path: string) {
  return run('pdfimages', ['-list', path]).split('\n').slice(2).filter(Boolean).map((l) => {
    const c = l.trim().split(/\s+/);
    return { page: Number(c[0]), widthPx: Number(c[3]), heightPx: Number(c[4]), ppi: Math.min(Number(c[12]), Number(c[13])) };
  });
}

describe('readPdfFonts', () => {
  it('a PostScript file set in Helvetica, made into a PDF by Ghostscript without embedding, reads as not embedded', async () => {
    const ps = join(workDir, 'plain.ps');
    run('sh', ['-c', `printf '%%!PS\\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Not embedded) show showpage\\n' > ${ps}`]);
    const pdf = join(workDir, 'noembed.pdf');
    run('gs', ['-q', '-dNOPAUSE', '-dBATCH', '-dSAFER', '-sDEVICE=pdfwrite', '-dEmbedAllFonts=false', '-dSubsetFonts=false', `-sOutputFile=${pdf}`, ps]);
    const fonts = await readPdfFonts(bytesOf(pdf), never);
    expect(Object.fromEntries(fonts.map((f) => [f.name, f.embedded]))).toEqual(pdffonts(pdf));
    expect(fonts.some((f) => !f.embedded)).toBe(true);
  });

  it('cairo embeds its fonts, as pdffonts agrees', async () => {
    const pdf = cairoPdf('embedded.pdf', [{ widthPt: 300, heightPt: 300, text: 'Embedded' }, { widthPt: 300, heightPt: 300, text: 'twice' }]);
    const fonts = await readPdfFonts(bytesOf(pdf), never);
    expect(Object.fromEntries(fonts.map((f) => [f.name, f.embedded]))).toEqual(pdffonts(pdf));
    expect(fonts.every((f) => f.embedded)).toBe(true);
  });
});

describe('readPdfPictures', () => {
  it('pictures placed by img2pdf at 300 and 72 ppi, compared with pdfimages', async () => {
    const hi = join(workDir, 'hi.png');
    const lo = join(workDir, 'lo.png');
    run('convert', ['-size', '600x300', 'xc:#c04030', '-units', 'PixelsPerInch', '-density', '300', hi]);
    run('convert', ['-size', '144x72', 'gradient:', '-units', 'PixelsPerInch', '-density', '72', lo]);
    const pdf = join(workDir, 'pictures.pdf');
    run('img2pdf', [hi, lo, '-o', pdf]);
    const { pictures, pagesRead } = await readPdfPictures(bytesOf(pdf), never);
    expect(pagesRead).toBe(2);
    expect(pictures).toEqual(pdfimages(pdf));
    expect(pictures.map((p) => p.ppi)).toEqual([300, 72]);
  });

  it('stops when asked', async () => {
    const pdf = cairoPdf('stop.pdf', [{ widthPt: 100, heightPt: 100 }]);
    const stop = new AbortController();
    stop.abort();
    await expect(readPdfPictures(bytesOf(pdf), stop.signal)).rejects.toThrow('stopped');
  });
});
