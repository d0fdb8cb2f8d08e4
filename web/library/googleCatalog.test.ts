import { describe, expect, it, vi } from 'vitest';
import { axisSpec, catalogFaces, createVariantLoader, loadGoogleCatalog, stripXssiPrefix, variantStyle } from './googleCatalog';

describe('variantStyle', () => {
  it.each([
    ['regular', 'Regular'],
    ['100', 'Thin'],
    ['200', 'ExtraLight'],
    ['300italic', 'Light Italic'],
    ['400', 'Regular'],
    ['600', 'SemiBold'],
    ['700italic', 'Bold Italic'],
    ['900', 'Black'],
    ['950', '950wt'],
    ['italic', 'Italic'],
  ])('%s → %s', (variant, style) => {
    expect(variantStyle(variant)).toBe(style);
  });
});

describe('axisSpec', () => {
  it.each([
    [[{ tag: 'wght', min: 100, max: 900 }, { tag: 'opsz', min: 8, max: 144 }], 'opsz,wght@8..144,100..900'],
    [[{ tag: 'GRAD', min: -200, max: 150 }, { tag: 'wght', min: 100, max: 900 }, { tag: 'XTRA', min: 323, max: 603 }], 'wght,GRAD,XTRA@100..900,-200..150,323..603'],
    [[{ tag: 'wdth', min: 75, max: 100 }], 'wdth@75..100'],
  ])('%j', (axes, spec) => {
    expect(axisSpec(axes)).toBe(spec);
  });
});

describe('stripXssiPrefix', () => {
  it.each([
    [")]}'\n{\"a\":1}", '{"a":1}'],
    [")]}'{\"a\":1}", '{"a":1}'],
    ['{"a":1}', '{"a":1}'],
  ])('%j', (body, json) => {
    expect(stripXssiPrefix(body)).toBe(json);
  });
});

describe('catalogFaces', () => {
  const load = vi.fn(async () => new Blob());
  const faces = catalogFaces(
    {
      axisRegistry: [{ tag: 'wght', displayName: 'Weight' }],
      familyMetadataList: [
        { family: 'Roboto Flex', axes: [{ tag: 'wght', min: 100, max: 1000, defaultValue: 400 }, { tag: 'opsz', min: 8, max: 144, defaultValue: 14 }] },
        { family: 'Chewy', fonts: { '400': {} } },
        { family: 'Lora Static', fonts: { regular: {}, '700italic': {} } },
        { family: 'Bare' },
      ],
    },
    load,
  );

  it('a family with axes becomes one variable face', () => {
    const { loadBlob, ...flex } = faces[0];
    expect(flex).toEqual({
      id: 'google:Roboto Flex',
      postscriptName: 'RobotoFlex',
      fullName: 'Roboto Flex',
      family: 'Roboto Flex',
      style: 'Variable',
      source: 'google',
      axes: [
        { tag: 'wght', name: 'Weight', min: 100, max: 1000, default: 400 },
        { tag: 'opsz', name: 'opsz', min: 8, max: 144, default: 14 },
      ],
    });
    void loadBlob!();
    expect(load).toHaveBeenCalledWith('Roboto Flex', 'variable:opsz,wght@8..144,100..1000');
  });

  it('a static family becomes one face per variant, "regular" when it lists none', () => {
    expect(faces.slice(1).map((f) => [f.id, f.postscriptName, f.fullName, f.style])).toEqual([
      ['google:Chewy#400', 'Chewy-400', 'Chewy Regular', 'Regular'],
      ['google:Lora Static#regular', 'LoraStatic-regular', 'Lora Static Regular', 'Regular'],
      ['google:Lora Static#700italic', 'LoraStatic-700italic', 'Lora Static Bold Italic', 'Bold Italic'],
      ['google:Bare#regular', 'Bare-regular', 'Bare Regular', 'Regular'],
    ]);
  });

  it('a catalogue without a family list is empty', () => {
    expect(catalogFaces({})).toEqual([]);
  });
});

describe('loadGoogleCatalog', () => {
  it('asks the engine for JSON and reads a prefixed body', async () => {
    const fetchFn = vi.fn(async () => new Response(")]}'\n" + JSON.stringify({ familyMetadataList: [{ family: 'Chewy' }] })));
    const faces = await loadGoogleCatalog(fetchFn);
    expect(fetchFn).toHaveBeenCalledWith('/api/google-fonts/catalog', { headers: { Accept: 'application/json' } });
    expect(faces.map((f) => f.id)).toEqual(['google:Chewy#regular']);
  });

  it('fails with the status of a refused answer', async () => {
    await expect(loadGoogleCatalog(async () => new Response('', { status: 502 }))).rejects.toThrow('google-catalog fetch failed: 502');
  });
});

describe('variant loader', () => {
  it('fetches each variant once and forgets failures so they can be retried', async () => {
    let fail = true;
    const fetchFn = vi.fn(async () =>
      fail ? new Response(JSON.stringify({ error: 'upstream_unreachable' }), { status: 502 }) : new Response(new Uint8Array([1, 2])),
    );
    const load = createVariantLoader(fetchFn);
    await expect(load('Open Sans', '700italic')).rejects.toThrow('google font load failed: upstream_unreachable');
    expect(fetchFn).toHaveBeenCalledWith('/api/google-fonts/blob?family=Open%20Sans&variant=700italic');
    fail = false;
    const first = await load('Open Sans', '700italic');
    const second = await load('Open Sans', '700italic');
    expect(first).toBe(second);
    expect(fetchFn).toHaveBeenCalledTimes(2);
  });

  it('names the status when the error body is not JSON', async () => {
    const load = createVariantLoader(async () => new Response('oops', { status: 404 }));
    await expect(load('X', 'regular')).rejects.toThrow('google font load failed: 404');
  });
});
