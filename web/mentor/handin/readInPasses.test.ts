// Check my file's passes over files made at test time: what each pass adds to the report, in order,
// how often the file is read, and Stop between passes.
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { bytesOf, cairoPdf, run, workDir, writeBytes } from '../../documents/testing/makePdfs';
import type { FileFacts } from './readHandIn';
import { readInPasses } from './readInPasses';

/** A page of text in an embedded face, then a page holding a 600 × 300 picture at 300 ppi. */
function textAndPicture(): string {
  const text = cairoPdf('passes-text.pdf', [{ widthPt: 612, heightPt: 792, text: 'Hand-in' }]);
  const png = join(workDir, 'passes.png');
  run('convert', ['-size', '600x300', 'xc:#3060c0', '-units', 'PixelsPerInch', '-density', '300', png]);
  const picture = join(workDir, 'passes-picture.pdf');
  run('img2pdf', [png, '-o', picture]);
  const both = join(workDir, 'passes.pdf');
  run('qpdf', ['--empty', '--pages', text, picture, '--', both]);
  return both;
}

/** A file as one dropped on the page, counting how often its bytes are read. */
class Dropped extends Blob {
  reads = 0;
  constructor(path: string) {
    super([bytesOf(path).slice()]);
  }
  override arrayBuffer() {
    this.reads++;
    return super.arrayBuffer();
  }
}

/** What each pass added, in the order the report saw it. */
const added = (steps: FileFacts[]) =>
  steps.map((f, i) => Object.keys(f).filter((k) => i === 0 || !(k in steps[i - 1])).sort().join(' '));

describe('readInPasses', () => {
  it.each([
    ['a print PDF: verdicts, then fonts, then pictures; read once for both, once for the pictures', true, ['kind name pageSizes pages size thread', 'fonts', 'picturePages pictures'], 2],
    ['a PDF not for print: verdicts, then fonts, read once', false, ['kind name pageSizes pages size thread', 'fonts'], 1],
  ])('%s', async (_n, print, passes, readsWanted) => {
    const file = new Dropped(textAndPicture());
    const steps: FileFacts[] = [];
    const last = await readInPasses(file, 'Smith_Poster.pdf', { print, signal: new AbortController().signal, onFacts: (f) => steps.push(f), onProgress: () => {} });
    expect(added(steps)).toEqual(passes);
    expect(steps[0]).toMatchObject({ kind: 'pdf', pages: 2, pageSizes: [{ widthIn: 8.5, heightIn: 11 }, { widthIn: 2, heightIn: 1 }] });
    expect(last.fonts).toEqual([{ name: 'DejaVuSans', embedded: true }]);
    if (print) expect(last).toMatchObject({ pictures: [{ page: 2, widthPx: 600, heightPx: 300, ppi: 300 }], picturePages: 2 });
    expect(file.reads).toBe(readsWanted);
  });

  it.each([
    ['a damaged PDF', writeBytes('passes-broken.pdf', `%PDF-1.7\n${'garbage '.repeat(100)}`), { kind: 'pdf', problem: 'damaged' }],
    ['an empty file', writeBytes('passes-empty.pdf', ''), { kind: 'empty' }],
  ])('%s gets its basic facts and no later pass', async (_n, path, facts) => {
    const steps: FileFacts[] = [];
    await readInPasses(new Dropped(path), 'x.pdf', { print: true, signal: new AbortController().signal, onFacts: (f) => steps.push(f), onProgress: () => {} });
    expect(steps).toHaveLength(1);
    expect(steps[0]).toMatchObject(facts);
  });

  it('Stop after the verdicts ends the reading: no later pass reports', async () => {
    const stop = new AbortController();
    const steps: FileFacts[] = [];
    const reading = readInPasses(new Dropped(textAndPicture()), 'x.pdf', {
      print: true,
      signal: stop.signal,
      onFacts: (f) => {
        steps.push(f);
        stop.abort();
      },
      onProgress: () => {},
    });
    await expect(reading).rejects.toThrow('stopped');
    expect(steps).toHaveLength(1);
  });
});
