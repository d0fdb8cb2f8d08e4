import { describe, expect, it } from 'vitest';
import { accessKind, ChromiumRequiredError, FontAccessDeniedError, INSECURE_CONTEXT_MESSAGE, scanBrowserFonts } from './access';
import { faceDescriptors } from './registerFace';
import { readUploads } from './uploads';

describe('accessKind', () => {
  const query = async () => [];
  it.each([
    [true, undefined, 'supported-native'],
    [false, { isSecureContext: true, queryLocalFonts: query }, 'supported-browser'],
    [false, { isSecureContext: true }, 'unsupported-browser'],
    [false, { isSecureContext: false, queryLocalFonts: query }, 'insecure-context'],
  ] as const)('in shell %s, %j → %s', (inShell, win, kind) => {
    expect(accessKind(inShell, win)).toBe(kind);
  });
});

describe('scanBrowserFonts', () => {
  it('maps what the browser reports', async () => {
    const blob = new Blob(['x']);
    const fonts = await scanBrowserFonts({
      isSecureContext: true,
      queryLocalFonts: async () => [{ postscriptName: 'Acme-Bold', fullName: 'Acme Bold', family: 'Acme', style: 'Bold', blob: async () => blob }],
    });
    expect(fonts).toHaveLength(1);
    expect(fonts[0]).toMatchObject({ id: 'Acme-Bold', postscriptName: 'Acme-Bold', fullName: 'Acme Bold', family: 'Acme', style: 'Bold' });
    expect(await fonts[0].loadBlob!()).toBe(blob);
  });

  it.each([
    ['a browser without the query', { isSecureContext: true }, ChromiumRequiredError],
    ['an insecure page', { isSecureContext: false }, Error],
    [
      'a refused permission',
      {
        isSecureContext: true,
        queryLocalFonts: async () => {
          throw Object.assign(new Error('denied'), { name: 'NotAllowedError' });
        },
      },
      FontAccessDeniedError,
    ],
  ])('%s', async (_, win, errorClass) => {
    await expect(scanBrowserFonts(win)).rejects.toBeInstanceOf(errorClass);
  });

  it('the insecure page error names the fix', async () => {
    await expect(scanBrowserFonts({ isSecureContext: false })).rejects.toThrow(INSECURE_CONTEXT_MESSAGE);
  });

  it('other errors pass through', async () => {
    const win = { isSecureContext: true, queryLocalFonts: async () => Promise.reject(new TypeError('boom')) };
    await expect(scanBrowserFonts(win)).rejects.toThrow('boom');
  });
});

describe('readUploads', () => {
  const file = (name: string) => new File(['x'], name);
  it('keeps font files only and names them after the file', () => {
    const fonts = readUploads([file('Brand.Final.OTF'), file('notes.txt'), file('a.woff2'), file('b.ttc'), file('c.json')]);
    expect(fonts.map((f) => [f.id, f.postscriptName, f.family, f.fullName, f.style])).toEqual([
      ['upload:Brand.Final.OTF', 'upload:Brand.Final.OTF', 'Brand.Final', 'Brand.Final', 'Regular'],
      ['upload:a.woff2', 'upload:a.woff2', 'a', 'a', 'Regular'],
      ['upload:b.ttc', 'upload:b.ttc', 'b', 'b', 'Regular'],
    ]);
    expect(fonts[0].source).toBeUndefined();
  });

  it('loads the file itself', async () => {
    const f = file('x.ttf');
    expect(await readUploads([f])[0].loadBlob!()).toBe(f);
  });
});

describe('faceDescriptors', () => {
  it.each([
    [undefined, {}],
    [[{ tag: 'wght', min: 100, max: 900, default: 400 }], { weight: '100 900' }],
    [[{ tag: 'wght', min: 400, max: 400, default: 400 }], {}],
    [[{ tag: 'wght', min: 0, max: 1200, default: 400 }], { weight: '1 1000' }],
    [[{ tag: 'wght', min: Number.NaN, max: 900, default: 400 }], {}],
    [[{ tag: 'wdth', min: 75, max: 125, default: 100 }], { stretch: '75% 125%' }],
    [[{ tag: 'wdth', min: -10, max: 100, default: 100 }], { stretch: '0% 100%' }],
  ])('%j', (axes, descriptors) => {
    expect(faceDescriptors(axes)).toEqual(descriptors);
  });
});
