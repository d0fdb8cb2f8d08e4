import { describe, expect, it } from 'vitest';
import {
  exportedFamilyName,
  familySuffix,
  fileBaseFor,
  fontExtension,
  kitFileName,
  postScriptNameFor,
} from './names';

describe('familySuffix', () => {
  it.each([
    ['no tuning', {}, 'TS'],
    ['tracking', { tracking: 0.02 }, 'TS +0.020em'],
    ['negative tracking', { tracking: -0.0125 }, 'TS -0.013em'],
    ['zero tracking still names the tuning', { tracking: 0 }, 'TS +0.000em'],
    ['leading', { leading: 1.3 }, 'TS 1.30'],
    ['axes rounded', { axis: { wght: 612.6, opsz: 14 } }, 'TS wght613 opsz14'],
    ['everything in order', { tracking: 0.01, leading: 1.25, axis: { wdth: 87.5 } }, 'TS +0.010em 1.25 wdth88'],
  ])('%s', (_id, tuning, expected) => {
    expect(familySuffix(tuning)).toBe(expected);
  });
});

describe('exported names', () => {
  it.each([
    ['untuned Inter', 'Inter', 'Regular', {}, 'Inter (TS)', 'InterTS-Regular'],
    ['spaces and signs drop out', 'Source Serif 4', 'Semibold Italic', { tracking: -0.01 }, 'Source Serif 4 (TS -0.010em)', 'SourceSerif4TS0010em-SemiboldItalic'],
    ['empty style reads as Regular', 'Chewy', '', {}, 'Chewy (TS)', 'ChewyTS-Regular'],
    ['non-ASCII family letters are removed', 'Café Sans', 'Bold', { axis: { wght: 700 } }, 'Café Sans (TS wght700)', 'CafSansTSwght700-Bold'],
  ])('%s', (_id, family, style, tuning, exported, ps) => {
    const name = exportedFamilyName(family, tuning);
    expect(name).toBe(exported);
    expect(postScriptNameFor(name, style)).toBe(ps);
  });
});

describe('fileBaseFor', () => {
  it.each([
    ['regular style is left out', 'Inter (TS)', { id: 'x', family: 'Inter', style: 'Regular' }, 'inter-ts'],
    ['style in any case', 'Inter (TS)', { id: 'x', family: 'Inter', style: 'REGULAR' }, 'inter-ts'],
    ['other styles are appended', 'Inter (TS +0.020em wght700)', { id: 'x', family: 'Inter', style: 'Bold Italic' }, 'inter-ts-0-020em-wght700-bold-italic'],
    ['an empty style reads as Regular', 'Inter (TS)', { id: 'x', family: 'Inter', style: '' }, 'inter-ts'],
    ['a style of blanks or signs reads as Regular', 'Inter (TS)', { id: 'x', family: 'Inter', style: ' – ' }, 'inter-ts'],
    ['collection face number', 'Sans (TS)', { id: '/f/Sans.ttc#2', family: 'Sans', style: 'Regular', format: 'ttc' }, 'sans-ts-face2'],
    ['collection without a valid number', 'Sans (TS)', { id: '/f/Sans.otc#x', family: 'Sans', style: 'Regular', format: 'OTC' }, 'sans-ts-face0'],
    ['a plain file keeps no face number', 'Sans (TS)', { id: '/f/Sans.ttf#3', family: 'Sans', style: 'Regular', format: 'ttf' }, 'sans-ts'],
  ])('%s', (_id, exported, face, expected) => {
    expect(fileBaseFor(exported, face)).toBe(expected);
  });

  it('names the kit after the font file base', () => {
    expect(kitFileName('inter-ts')).toBe('inter-ts-recipe.zip');
    expect(kitFileName(fileBaseFor('Inter (TS)', { id: 'x', family: 'Inter', style: '' }))).toBe('inter-ts-recipe.zip');
  });
});

describe('fontExtension', () => {
  it.each([
    ['CFF flavour', [0x4f, 0x54, 0x54, 0x4f], 'otf'],
    ['TrueType', [0, 1, 0, 0], 'ttf'],
    ['too short', [0x4f, 0x54], 'ttf'],
    ['WOFF2 that could not be unpacked', [0x77, 0x4f, 0x46, 0x32], 'woff2'],
    ['WOFF that could not be unpacked', [0x77, 0x4f, 0x46, 0x46], 'woff'],
    ['collection that could not be unpacked', [0x74, 0x74, 0x63, 0x66], 'ttc'],
  ])('%s', (_id, bytes, ext) => {
    expect(fontExtension(Uint8Array.from(bytes))).toBe(ext);
  });
});
