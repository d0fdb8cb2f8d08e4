import { describe, expect, it } from 'vitest';
import { buildExportKit, buildExportKitBytes, CFF2_NOTE, downloadExportKit, instancedNote, kitEntries, type KitFont } from './exportKit';
import { readmeText, recipeCss, type KitTextInput } from './kitFiles';
import { minimalFont, tinyVariableFont } from './minimalFont';
import { readDirectory, readTables, tableData } from './sfnt';

function kitFont(bytes: Uint8Array, over: Partial<KitFont> = {}): KitFont {
  return {
    id: '/fonts/Sample.ttf#0',
    family: 'Sample',
    style: 'Regular',
    postscriptName: 'Sample-Regular',
    format: 'ttf',
    loadBlob: async () => new Blob([bytes as BlobPart]),
    ...over,
  };
}

function firstAdvance(font: Uint8Array): number {
  const hmtx = tableData(font, readDirectory(font).tables.find((t) => t.tag === 'hmtx')!);
  return (hmtx[0] << 8) | hmtx[1];
}

describe('buildExportKitBytes', () => {
  it('exports an untuned face as "<family> (TS)"', async () => {
    const built = await buildExportKitBytes({ font: kitFont(minimalFont()), recipe: { savedAt: 0 } });
    expect(built).toMatchObject({
      exportedFamily: 'Sample (TS)',
      postScriptName: 'SampleTS-Regular',
      fontFilename: 'sample-ts.ttf',
      trackingBaked: false,
      vfInstanced: false,
      vfNote: null,
    });
  });

  it.each([
    ['0.02 em is baked', 0.02, true, 520],
    ['0.0004 em rounds to nothing', 0.0004, false, 500],
  ])('tracking: %s', async (_id, tracking, baked, advance) => {
    const built = await buildExportKitBytes({ font: kitFont(minimalFont()), recipe: { tracking, savedAt: 0 } });
    expect(built.trackingBaked).toBe(baked);
    expect(firstAdvance(built.fontBytes)).toBe(advance);
  });

  it('keeps the bytes and says why when a face with axes has no TrueType variations', async () => {
    const fvar = readTables(tinyVariableFont([{}], {})).get('fvar')!;
    const bytes = minimalFont({ extraTables: { fvar } });
    const built = await buildExportKitBytes({
      font: kitFont(bytes),
      recipe: { axis: { wght: 700 }, savedAt: 0 },
    });
    expect(built.vfInstanced).toBe(false);
    expect(built.vfNote).toBe(CFF2_NOTE);
  });

  it('ships the font unrenamed when its naming table is unreadable', async () => {
    const bytes = minimalFont();
    const name = readDirectory(bytes).tables.find((t) => t.tag === 'name')!;
    bytes[name.offset + 3] = 200; // 200 records in a table a few dozen bytes long
    const built = await buildExportKitBytes({ font: kitFont(bytes), recipe: { tracking: 0.02, savedAt: 0 } });
    expect(built.trackingBaked).toBe(true);
    expect(built.fontBytes.length).toBe(bytes.length);
  });

  it('numbers faces cut out of a collection', async () => {
    const built = await buildExportKitBytes({
      font: kitFont(minimalFont(), { id: '/fonts/Pack.ttc#2', format: 'ttc', style: 'Bold' }),
      recipe: { savedAt: 0 },
    });
    expect(built.fontFilename).toBe('sample-ts-bold-face2.ttf');
  });

  it('refuses a face whose file cannot be read', async () => {
    const font = kitFont(minimalFont(), { loadBlob: undefined });
    await expect(buildExportKitBytes({ font, recipe: { savedAt: 0 } })).rejects.toThrow(
      'The font file of Sample Regular cannot be read here.',
    );
  });

  it('passes a failure to load the face to the caller', async () => {
    const font = kitFont(minimalFont(), { loadBlob: async () => Promise.reject(new Error('read failed: gone')) });
    await expect(buildExportKitBytes({ font, recipe: { savedAt: 0 } })).rejects.toThrow('read failed: gone');
  });
});

describe('instancedNote', () => {
  it('writes integers as they are and other values with one decimal, and names clamped values', () => {
    expect(instancedNote({ applied: { wght: 900, opsz: 14.25 }, clampedFrom: { wght: 1200 }, notInFace: [] })).toBe(
      "Axis values baked into the outlines: wght 900 (the recipe's 1200 is beyond this face's range), opsz 14.3. Hinting was removed (it was written for the default instance).",
    );
  });
});

describe('a recipe\'s axes in the kit', () => {
  // One "wght" axis, 100…400…900, with one square glyph.
  const variable = tinyVariableFont([{}, { simple: { endPts: [3], xs: [100, 100, 200, 200], ys: [0, 100, 100, 0] } }], {});
  const hinting = ' Hinting was removed (it was written for the default instance).';
  interface AxisCase {
    id: string;
    font: Uint8Array;
    axis: Record<string, number>;
    family: string;
    note: string;
    css: string[];
    baked: object;
  }

  it.each<AxisCase>([
    {
      id: 'an axis of the face',
      font: variable,
      axis: { wght: 700 },
      family: 'Sample (TS wght700)',
      note: `Axis values baked into the outlines: wght 700.${hinting}`,
      css: [`  /* axes "wght" 700 are baked into the .ttf's outlines */`],
      baked: { tracking: false, vfInstanced: true, axes: { wght: 700 } },
    },
    {
      id: 'a value beyond the face\'s range',
      font: variable,
      axis: { wght: 1200 },
      family: 'Sample (TS wght900)',
      note: `Axis values baked into the outlines: wght 900 (the recipe's 1200 is beyond this face's range).${hinting}`,
      css: [`  /* axes "wght" 900 are baked into the .ttf's outlines */`, `  /* "wght" 1200 is beyond this face's range; 900 is used */`],
      baked: { tracking: false, vfInstanced: true, axes: { wght: 900 } },
    },
    {
      id: 'an axis the face lacks',
      font: variable,
      axis: { XXXX: 1 },
      family: 'Sample (TS)',
      note: 'Not axes of this face, so left out: XXXX.',
      css: ['  /* "XXXX" is not an axis of this face and is left out */'],
      baked: { tracking: false, vfInstanced: false, axesNotInFace: ['XXXX'] },
    },
    {
      id: 'one axis it has and one it lacks',
      font: variable,
      axis: { wght: 250, XXXX: 1 },
      family: 'Sample (TS wght250)',
      note: `Axis values baked into the outlines: wght 250.${hinting} Not axes of this face, so left out: XXXX.`,
      css: [`  /* axes "wght" 250 are baked into the .ttf's outlines */`, '  /* "XXXX" is not an axis of this face and is left out */'],
      baked: { tracking: false, vfInstanced: true, axes: { wght: 250 }, axesNotInFace: ['XXXX'] },
    },
    {
      id: 'a static face',
      font: minimalFont(),
      axis: { wght: 700 },
      family: 'Sample (TS)',
      note: 'Not axes of this face, so left out: wght.',
      css: ['  /* "wght" is not an axis of this face and is left out */'],
      baked: { tracking: false, vfInstanced: false, axesNotInFace: ['wght'] },
    },
  ])('$id: the note, the CSS and recipe.json say what was baked', async ({ font: bytes, axis, family, note, css, baked }) => {
    const font = kitFont(bytes);
    const recipe = { axis, savedAt: 0 };
    const built = await buildExportKitBytes({ font, recipe });
    expect(built.exportedFamily).toBe(family);
    expect(built.vfNote).toBe(note);
    const { entries } = kitEntries(font, recipe, built, new Date(0));
    const text = (name: string) => new TextDecoder().decode(entries.find((e) => e.name === name)!.data);
    const rules = text('recipe.css').split('\n');
    expect(rules.filter((l) => /axis|axes|font-variation|range/.test(l))).toEqual(css);
    expect(JSON.parse(text('recipe.json')).baked).toEqual(baked);
    expect(JSON.parse(text('recipe.json')).tuning.axes).toEqual(axis);
    expect(text('README.txt')).toContain(note);
  });
});

const baseText: KitTextInput = {
  family: 'Inter',
  style: 'Regular',
  exportedFamily: 'Inter (TS +0.020em 1.30 wght700)',
  fontFilename: 'inter-ts-0-020em-1-30-wght700.ttf',
  tracking: 0.02,
  leading: 1.3,
  axes: { applied: { wght: 700 }, clampedFrom: {}, notInFace: [] },
  savedAt: Date.UTC(2026, 0, 2, 3, 4, 5),
  trackingBaked: true,
  vfInstanced: true,
  vfNote: instancedNote({ applied: { wght: 700 }, clampedFrom: {}, notInFace: [] }),
  kitFilename: 'inter-ts-0-020em-1-30-wght700-recipe.zip',
};

describe('recipeCss', () => {
  it('comments out what is baked', () => {
    expect(recipeCss(baseText)).toBe(
      [
        '/* Typestead · recipe for Inter Regular',
        ' * Exported as: Inter (TS +0.020em 1.30 wght700)',
        ' * The recipe is the design language. Drop this CSS into your project.',
        ' */',
        '',
        '@font-face {',
        '  font-family: "Inter (TS +0.020em 1.30 wght700)";',
        '  src: url("./inter-ts-0-020em-1-30-wght700.ttf") format("truetype");',
        '  font-display: swap;',
        '}',
        '',
        '.typestead {',
        '  font-family: "Inter (TS +0.020em 1.30 wght700)", serif;',
        "  font-size: 1rem; /* scales with user's root font size, accessible */",
        "  /* tracking +0.020em is baked into the .ttf's hmtx */",
        '  line-height: 1.30;',
        `  /* axes "wght" 700 are baked into the .ttf's outlines */`,
        '}',
        '',
      ].join('\n'),
    );
  });

  it('carries what is not baked as CSS properties', () => {
    const css = recipeCss({ ...baseText, fontFilename: 'x.otf', trackingBaked: false, vfInstanced: false, axes: { applied: { wght: 700, opsz: 14 }, clampedFrom: {}, notInFace: [] } });
    expect(css).toContain('  src: url("./x.otf") format("opentype");');
    expect(css).toContain('  letter-spacing: 0.020em;');
    expect(css).toContain('  font-variation-settings: "wght" 700, "opsz" 14;');
  });
});

describe('readmeText', () => {
  it('underlines the title and explains baked values', () => {
    const lines = readmeText(baseText).split('\n');
    expect(lines[0]).toBe('Typestead · Inter (TS +0.020em 1.30 wght700)');
    expect(lines[1]).toBe('='.repeat(20 + baseText.exportedFamily.length));
    expect(lines).toContain('Saved: 2026-01-02T03:04:05.000Z');
    expect(lines).toContain('Tracking: built into the .ttf (+20/1000 em).');
    expect(lines).toContain('Leading: at font-size N pt, set leading to N × 1.30 pt.');
    expect(lines).toContain('  60 pt type → 78.0 pt leading');
    expect(lines).toContain('Axes: built into this font (wght 700). There are no sliders to set;');
    expect(lines).toContain(baseText.vfNote);
  });

  it.each([
    ['unbaked tracking', { trackingBaked: false, tracking: -0.015 }, 'Tracking: -15'],
    ['no tracking', { trackingBaked: false, tracking: undefined }, "Tracking: 0  (the typeface's built-in spacing.)"],
    ['no leading', { leading: undefined }, 'Leading: leave on Auto.'],
    ['axes to set by hand', { vfInstanced: false, vfNote: CFF2_NOTE }, '  wght = 700'],
    ['per-pair nudges', { perPair: { AV: -0.02 } }, 'Per-pair kerning nudges from the recipe are web-only.'],
    ['a stale font cache on Linux', {}, '  - in a terminal run "fc-cache -f" (no password needed for fonts in'],
  ])('%s', (_id, over, line) => {
    expect(readmeText({ ...baseText, ...over }).split('\n')).toContain(line);
  });
});

describe('buildExportKit', () => {
  it('zips font, recipe.css, recipe.json and README.txt in that order', async () => {
    const font = kitFont(minimalFont());
    const recipe = { tracking: 0.02, leading: 1.3, perPair: { AV: -0.01 }, savedAt: 0 };
    const kit = await buildExportKit({ font, recipe });
    expect(kit.filename).toBe('sample-ts-0-020em-1-30-recipe.zip');
    expect(kit.blob.type).toBe('application/zip');
    const built = await buildExportKitBytes({ font, recipe });
    const { entries } = kitEntries(font, recipe, built, new Date(0));
    expect(entries.map((e) => e.name)).toEqual(['sample-ts-0-020em-1-30.ttf', 'recipe.css', 'recipe.json', 'README.txt']);
    const json = JSON.parse(new TextDecoder().decode(entries[2].data));
    expect(json).toEqual({
      schemaVersion: 1,
      generator: { app: 'typestead', version: '0.1.0', exportedAt: '1970-01-01T00:00:00.000Z' },
      source: { family: 'Sample', style: 'Regular', postscriptName: 'Sample-Regular' },
      exportedAs: 'Sample (TS +0.020em 1.30)',
      tuning: { tracking: 0.02, leading: 1.3, perPair: { AV: -0.01 } },
      baked: { tracking: true, vfInstanced: false },
    });
    expect(new TextDecoder().decode(entries[2].data)).toContain('\n  "schemaVersion": 1,');
  });

  it('hands the archive to the downloader under the kit name', async () => {
    const saved: [Blob, string][] = [];
    const out = await downloadExportKit({ font: kitFont(minimalFont()), recipe: { savedAt: 0 } }, (b, n) => saved.push([b, n]));
    expect(out).toEqual({ filename: 'sample-ts-recipe.zip', exportedFamily: 'Sample (TS)' });
    expect(saved[0][1]).toBe('sample-ts-recipe.zip');
    expect(saved[0][0].size).toBeGreaterThan(0);
  });
});
