// PDFs made at test time by outside tools (cairo through Python, Ghostscript, qpdf, img2pdf), so
// the reader is judged on files written by programs other than itself.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const workDir = mkdtempSync(join(tmpdir(), 'typestead-pdfs-'));

export function run(program: string, args: string[], input?: string): string {
  return execFileSync(program, args, { cwd: workDir, encoding: 'utf8', input, stdio: ['pipe', 'pipe', 'pipe'] });
}

export interface CairoPage {
  widthPt: number;
  heightPt: number;
  text?: string;
}

/** A PDF drawn with cairo: one page per entry, its text set in an embedded sans face. */
export function cairoPdf(file: string, pages: CairoPage[]): string {
  const path = join(workDir, file);
  const script = `
import cairo, json, sys
pages = json.loads(sys.stdin.read())
surface = cairo.PDFSurface(${JSON.stringify(path)}, pages[0]['widthPt'], pages[0]['heightPt'])
ctx = cairo.Context(surface)
for i, p in enumerate(pages):
    if i > 0:
        surface.set_size(p['widthPt'], p['heightPt'])
    ctx.select_font_face('DejaVu Sans')
    ctx.set_font_size(14)
    y = 40
    for line in (p.get('text') or '').split('\\n'):
        ctx.move_to(36, y)
        ctx.show_text(line)
        y += 20
    ctx.show_page()
surface.finish()
`;
  run('/usr/bin/python3', ['-c', script], JSON.stringify(pages));
  return path;
}

export function bytesOf(path: string): Uint8Array {
  return new Uint8Array(readFileSync(path));
}

export function writeBytes(file: string, bytes: Uint8Array | string): string {
  const path = join(workDir, file);
  writeFileSync(path, bytes);
  return path;
}

/** Page count as poppler's pdfinfo reads it. */
export function pdfinfoPages(path: string): number {
  return Number(/^Pages:\s+(\d+)/m.exec(run('pdfinfo', [path]))?.[1]);
}

/** Text as poppler's pdftotext reads it, whitespace collapsed. */
export function pdftotext(path: string, lastPage = 20): string {
  return run('pdftotext', ['-l', String(lastPage), path, '-']).replace(/\s+/g, ' ').trim();
}
