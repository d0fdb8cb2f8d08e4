// Files for the vision chat's attachment tests, made at test time by outside tools (cairo through
// Python, ImageMagick, Python's zipfile), and the page-side steps that drop or paste them.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function makeFiles(t) {
  const dir = mkdtempSync(join(tmpdir(), 'typestead-e2e-files-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const file = (name, mime) => ({ name, mime, base64: readFileSync(join(dir, name)).toString('base64') });
  return {
    /** An A4 PDF of `pages` pages, each with one line of live text and a black bar on page one. */
    pdf(name, pages) {
      const script = `
import cairo, sys
surface = cairo.PDFSurface(sys.argv[1], 595, 842)
ctx = cairo.Context(surface)
for n in range(1, int(sys.argv[2]) + 1):
    if n == 1:
        ctx.rectangle(0, 0, 595, 100)
        ctx.fill()
    ctx.select_font_face('DejaVu Sans')
    ctx.set_font_size(18)
    ctx.move_to(48, 160)
    ctx.show_text('Page %d of the marble profile' % n)
    ctx.show_page()
surface.finish()
`;
      execFileSync('/usr/bin/python3', ['-c', script, join(dir, name), String(pages)]);
      return file(name, 'application/pdf');
    },
    /** A Word file with the paragraphs given; without any, a container with no document body. */
    docx(name, paragraphs) {
      const script = `
import sys, zipfile, json
paras = json.loads(sys.argv[2])
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>')
    if paras:
        runs = ''.join('<w:p><w:r><w:t xml:space="preserve">%s</w:t></w:r></w:p>' % p for p in paras)
        z.writestr('word/document.xml', '<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>%s</w:body></w:document>' % runs)
    else:
        z.writestr('word/styles.xml', '<?xml version="1.0"?><styles/>')
`;
      execFileSync('/usr/bin/python3', ['-c', script, join(dir, name), JSON.stringify(paragraphs)]);
      return file(name, 'application/vnd.openxmlformats-officedocument.wordprocessingml.document');
    },
    /** A PNG of the size given, drawn by ImageMagick. */
    png(name, width, height) {
      execFileSync('convert', ['-size', `${width}x${height}`, 'gradient:white-navy', join(dir, name)]);
      return file(name, 'image/png');
    },
    text(name, content, mime = 'application/octet-stream') {
      return { name, mime, base64: Buffer.from(content).toString('base64') };
    },
  };
}

/** Dispatches a drop (kind "drop") or a paste (kind "paste") of the files on the first element matching `selector`. */
export async function deliverFiles(page, selector, kind, files) {
  await page.evaluate(
    ({ selector, kind, files }) => {
      const transfer = new DataTransfer();
      for (const f of files) {
        const bytes = Uint8Array.from(atob(f.base64), (c) => c.charCodeAt(0));
        transfer.items.add(new File([bytes], f.name, { type: f.mime }));
      }
      const target = document.querySelector(selector);
      if (!target) throw new Error(`nothing matches ${selector}`);
      if (kind === 'paste') {
        target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true, cancelable: true }));
      } else {
        target.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        target.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }
    },
    { selector, kind, files },
  );
}

/** The attached picture as the page decodes it: its type, size, and how dark its top band and middle are. */
export async function attachedPicture(page) {
  const chip = page.getByTestId('image-chip').locator('img');
  await chip.waitFor();
  return chip.evaluate(async (img) => {
    const src = img.getAttribute('src') ?? '';
    const bitmap = await createImageBitmap(await (await fetch(src)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const mean = (y0, y1) => {
      const data = ctx.getImageData(0, Math.floor(bitmap.height * y0), bitmap.width, Math.max(1, Math.floor(bitmap.height * (y1 - y0)))).data;
      let sum = 0;
      for (let i = 0; i < data.length; i += 4) sum += (data[i] + data[i + 1] + data[i + 2]) / 3;
      return sum / (data.length / 4);
    };
    return { type: src.slice(5, src.indexOf(';')), width: bitmap.width, height: bitmap.height, top: mean(0, 0.08), middle: mean(0.4, 0.6) };
  });
}
