// The reader on small faces built by fontTools to show one fault each: kern features of two
// scripts sharing a lookup, reserved names in the copyright (an empty one among them), outlines
// sheared with an italic angle of 0, a cap height of 0, and extreme points on the scan line.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, describe, expect, it } from 'vitest';
import { missingJudges, python, shape } from '../../kit/fixtures/fontJudges';
import { supportedLetters } from '../letters';
import { licenceGate, readTypefaceBytes, type SourceTypeface } from '.';

const here = dirname(fileURLToPath(import.meta.url));
const missing = missingJudges(['hb-shape']);
const title = missing.length ? `reader fixtures (SKIPPED: missing ${missing.join(', ')}; run make bootstrap)` : 'reader on fontTools fixtures';

describe.skipIf(missing.length > 0)(title, () => {
  const work = mkdtempSync(join(tmpdir(), 'reader-fixtures-'));
  afterAll(() => rmSync(work, { recursive: true, force: true }));
  let count = 0;

  function build(spec: Record<string, unknown>): string {
    const path = join(work, `face-${count++}.ttf`);
    execFileSync(python!, [join(here, 'fixtures/buildFace.py'), path, JSON.stringify(spec)]);
    return path;
  }
  async function read(path: string): Promise<SourceTypeface> {
    const outcome = await readTypefaceBytes(readFileSync(path), 'Alpha', supportedLetters());
    if (outcome.state !== 'ready') throw new Error(outcome.reason);
    return outcome.source;
  }

  it('counts a kern lookup shared by two scripts once, as HarfBuzz does', async () => {
    const path = build({
      shareKern: true,
      fea: 'languagesystem DFLT dflt; languagesystem latn dflt; @L = [n l]; @R = [o x]; feature kern { pos H o -50; pos @L @R -30; } kern;',
    });
    const source = await read(path);
    for (const pair of ['Ho', 'no', 'lx']) {
      const hb = shape(path, pair)[0].ax - shape(path, pair, { features: '-kern' })[0].ax;
      expect(hb).toBeLessThan(0);
      expect(source.kern[pair] / source.scale, pair).toBeCloseTo(hb, 6);
    }
    expect(source.kern.oH).toBeUndefined();
  });

  it('reads the run across a vertex on the scan line once: the o keeps a sane contrast', async () => {
    const { reading } = await read(build({}));
    // Thick is the octagon's side at its centre line (80 units), thin its top (60 units).
    expect(reading.contrast).toBeCloseTo(80 / 60, 1);
  });

  it('measures the slant of sheared outlines whose italic angle says 0', async () => {
    const k = Math.tan((12 * Math.PI) / 180);
    const { reading } = await read(build({ shear: k }));
    expect(reading.slant!).toBeGreaterThan(11);
    expect(reading.slant!).toBeLessThan(13);
  });

  it('treats a cap height of 0 as missing, without an H, keeping the scale finite', async () => {
    const source = await read(build({ capHeight: 0, omit: ['H', 'I'] }));
    // Nothing measured; the cap height falls back to 0.7 of the em rather than dividing by 0.
    expect(source.reading).toEqual({});
    expect(source.scale).toBeCloseTo(0.64 / 700, 12);
    expect(source.letters.n.outline.flat().every((p) => Number.isFinite(p.x) && Number.isFinite(p.y))).toBe(true);
    expect(source.missing).toEqual(expect.arrayContaining(['H', 'I']));
  });

  it.each([
    ['a reserved name refuses a new name containing it', 'Copyright 2020 The Alpha Project Authors, with Reserved Font Name "Alpha".', 'Alpha Sans', 'name'],
    ['another name passes', 'Copyright 2020 The Alpha Project Authors, with Reserved Font Name "Alpha".', 'Beta Sans', 'ok'],
    ['an empty reserved name blocks nothing', 'Copyright 2020 Someone, with Reserved Font Name "".', 'Beta Sans', 'ok'],
  ])('%s', async (_name, copyright, newName, expected) => {
    const source = await read(build({ copyright, license: 'This Font Software is licensed under the SIL Open Font License, Version 1.1.' }));
    const gate = licenceGate(source, newName);
    if (expected === 'name') {
      expect(gate).toMatchObject({ ok: false, kind: 'name' });
      if (!gate.ok) expect(gate.why).toBe(`Alpha's license reserves the name "Alpha" for its own designers, so a changed copy cannot carry it.`);
    } else {
      expect(gate.ok).toBe(true);
      if (gate.ok) expect(gate.names.copyright).toBe(`${copyright} Changed in Typestead from Alpha.`);
    }
  });
});
