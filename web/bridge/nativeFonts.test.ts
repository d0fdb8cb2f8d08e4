import { describe, expect, it, vi } from 'vitest';
import { mapInstallResult, mapNativeRecord, scanNativeFonts, scanNativeFontsInto } from './nativeFonts';
import type { UiFont } from '../library/uiFont';

const camel = {
  id: '/Library/Fonts/Acme.ttc#1',
  postscriptName: 'Acme-Bold',
  fullName: 'Acme Bold',
  family: 'Acme',
  style: 'Bold',
  source: 'user',
  path: '/Library/Fonts/Acme.ttc',
  format: 'ttc',
  axes: [{ tag: 'wght', min: 100, max: 900, default: 400 }],
  xHeightRatio: 0.52,
  capHeightRatio: 0.7,
};
const snake = {
  id: '/Library/Fonts/Acme.ttc#1',
  postscript_name: 'Acme-Bold',
  full_name: 'Acme Bold',
  family: 'Acme',
  style: 'Bold',
  source: 'user',
  path: '/Library/Fonts/Acme.ttc',
  format: 'ttc',
  face_index: 1,
  axes: [{ tag: 'wght', min: 100, max: 900, default: 400 }],
  x_height_ratio: 0.52,
  cap_height_ratio: 0.7,
};

function withoutLoader(font: ReturnType<typeof mapNativeRecord>) {
  const { loadBlob, loadBytes, faceSource, ...rest } = font;
  expect(typeof loadBlob).toBe('function');
  expect(typeof loadBytes).toBe('function');
  expect(typeof faceSource).toBe('function');
  return rest;
}

describe('mapNativeRecord', () => {
  it('maps snake-case and camel-case records to the same font', () => {
    expect(withoutLoader(mapNativeRecord(snake))).toEqual(withoutLoader(mapNativeRecord(camel)));
    expect(withoutLoader(mapNativeRecord(snake))).toEqual({
      id: '/Library/Fonts/Acme.ttc#1',
      postscriptName: 'Acme-Bold',
      fullName: 'Acme Bold',
      family: 'Acme',
      style: 'Bold',
      source: 'user',
      path: '/Library/Fonts/Acme.ttc',
      format: 'ttc',
      axes: [{ tag: 'wght', min: 100, max: 900, default: 400 }],
      xHeightRatio: 0.52,
      capHeightRatio: 0.7,
    });
  });

  it.each([
    ['system', 'system'],
    ['adobe-fonts', 'adobe-fonts'],
    ['google', undefined],
    ['cloud', undefined],
    [undefined, undefined],
  ])('source %j → %j', (source, expected) => {
    expect(mapNativeRecord({ ...snake, source }).source).toBe(expected);
  });

  it('a record without names maps to empty names and no ratios', () => {
    const font = mapNativeRecord({ id: '/x.otf#0', family: 'X', style: 'Regular' });
    expect(font.postscriptName).toBe('');
    expect(font.fullName).toBe('');
    expect(font.xHeightRatio).toBeUndefined();
    expect(font.capHeightRatio).toBeUndefined();
  });

  it('loads bytes through load_font_bytes and wraps them in a font blob', async () => {
    const invoke = vi.fn(async () => [0, 1, 0, 0, 255]);
    const blob = await mapNativeRecord(snake, invoke).loadBlob!();
    expect(invoke).toHaveBeenCalledWith('load_font_bytes', { id: '/Library/Fonts/Acme.ttc#1' });
    expect(blob.type).toBe('font/otf');
    expect([...new Uint8Array(await blob.arrayBuffer())]).toEqual([0, 1, 0, 0, 255]);
  });

  it('a failing byte load rejects with the command error text', async () => {
    const invoke = vi.fn(async () => {
      throw new Error('font file is gone: /x.otf');
    });
    await expect(mapNativeRecord(snake, invoke).loadBlob!()).rejects.toThrow('font file is gone: /x.otf');
  });
});

describe.each<[string, (invoke: Parameters<typeof scanNativeFonts>[0]) => Promise<UiFont[]>]>([
  ['scanNativeFonts', (invoke) => scanNativeFonts(invoke)],
  ['scanNativeFontsInto', async (invoke) => {
    const into: UiFont[] = [];
    await scanNativeFontsInto((font) => into.push(font), invoke);
    return into;
  }],
])('%s', (_name, scan) => {
  it('maps every record the scan answers, in order', async () => {
    const invoke = vi.fn(async () => [snake, { ...camel, id: 'b#0' }]);
    const fonts = await scan(invoke);
    expect(invoke).toHaveBeenCalledWith('scan_fonts');
    expect(fonts.map((f) => f.id)).toEqual(['/Library/Fonts/Acme.ttc#1', 'b#0']);
  });

  it('passes the command error on unchanged', async () => {
    await expect(scan(async () => Promise.reject(new Error('no font folders readable')))).rejects.toThrow(
      'no font folders readable',
    );
  });
});

describe('mapInstallResult', () => {
  it.each([
    [
      { installed_path: '/u/Fonts/A.otf', already_existed: false, activated: true, note: 'installed' },
      { installedPath: '/u/Fonts/A.otf', alreadyExisted: false, activated: true, note: 'installed' },
    ],
    [{ installed_path: '/u/Fonts/A.otf', already_existed: true }, { installedPath: '/u/Fonts/A.otf', alreadyExisted: true, activated: true }],
    [{ installed_path: '/u/Fonts/A.otf', activated: false }, { installedPath: '/u/Fonts/A.otf', alreadyExisted: false, activated: false }],
  ])('%j', (raw, result) => {
    expect(mapInstallResult(raw)).toEqual(result);
  });
});
