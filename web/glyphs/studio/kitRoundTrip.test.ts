import { describe, expect, it } from 'vitest';
import { createLocalStore } from '../../app/storage';
import { readTables } from '../../kit/sfnt';
import { buildFontFromStudio, buildSketchedKit } from '../build';
import { PRESETS, supportedLetters } from '../letters';
import type { Stroke } from '../types';
import { loadDesign, restoreSnapshot } from './designStore';
import { QuotaStorage } from './memoryStorage.testing';
import { generateLetters } from './regenerate';
import { readRecipeFile } from './sketchRecipe';

const hand = (points: [number, number][], size = 0.04): Stroke => ({ points: points.map(([x, y]) => ({ x, y })), size });

describe('a kit reopened in the studio and exported again', () => {
  it('gives the same glyf, loca, hmtx, cmap and kerning bytes', async () => {
    const params = PRESETS[2].params;
    const overrides = { A: { 1: { hidden: true } }, H: { 0: { dx: 0.01, widthScale: 1.2 } } };
    // The dials' letters with their adjustments, and two letters by hand, as the editor exports them.
    const strokesByLetter: Record<string, Stroke[]> = {
      ...generateLetters(params, overrides, supportedLetters()),
      n: [hand([[0.35, 0.42], [0.35, 0.78]]), hand([[0.35, 0.52], [0.5, 0.42], [0.65, 0.52], [0.65, 0.78]])],
      V: [hand([[0.2, 0.14], [0.5, 0.78], [0.8, 0.14]], 0.05)],
    };
    const input = { strokesByLetter, family: 'Round Trip', params, spacing: { sidebearing: 0.07, kerning: 0.8, leading: 1.3 }, pairs: { AV: -0.05, nn: 0 }, metrics: { n: { lsb: 0.04 } } };
    const kit = buildSketchedKit({ ...input, overrides });

    const storage = new QuotaStorage();
    const store = createLocalStore(() => storage, new EventTarget());
    expect(restoreSnapshot('Reopened', await readRecipeFile(kit.blob), store).ok).toBe(true);
    const { design } = loadDesign('Reopened', store);
    const again = buildFontFromStudio({
      strokesByLetter: Object.fromEntries(Object.entries(design.strokes).filter(([, l]) => l.length > 0)),
      family: design.family,
      params: design.params ?? undefined,
      spacing: design.spacing,
      pairs: design.pairs,
      metrics: design.metrics,
    });

    const first = readTables(buildFontFromStudio(input).bytes);
    const second = readTables(again.bytes);
    expect(first.has('GPOS')).toBe(true);
    for (const tag of ['glyf', 'loca', 'hmtx', 'cmap', 'GPOS', 'kern']) {
      expect(second.get(tag), tag).toEqual(first.get(tag));
    }
  }, 60_000);
});
