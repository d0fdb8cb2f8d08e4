import { describe, expect, it, vi } from 'vitest';
import { createWebFaceLoader, latinFontUrl, webFaceDescriptors, type WebFaceDeps } from './webFace';

const SHEET = `/* cyrillic */
@font-face { src: url(https://fonts.gstatic.com/s/inter/cyr.woff2) format('woff2'); }
/* latin */
@font-face { src: url(https://fonts.gstatic.com/s/inter/latin.woff2) format('woff2'); }`;

function deps(over: Partial<WebFaceDeps> = {}): WebFaceDeps & { registered: string[] } {
  const registered: string[] = [];
  return {
    registered,
    loadBytes: vi.fn(async () => new Blob([new Uint8Array(4)])),
    fetchText: vi.fn(async () => SHEET),
    fetchBytes: vi.fn(async () => new ArrayBuffer(4)),
    register: vi.fn(async (name: string) => void registered.push(name)),
    linkStylesheet: vi.fn(async () => true),
    ...over,
  };
}

describe('webFaceDescriptors', () => {
  it.each([
    ['400', { weight: '400', style: 'normal' }],
    ['500italic', { weight: '500', style: 'italic' }],
    ['italic', { weight: '400', style: 'italic' }],
    ['variable', { weight: '100 900', style: 'normal' }],
    ['variable:opsz,wght@9..144,100..900', { weight: '100 900', style: 'normal' }],
    ['variable:wdth@75..100', { weight: 'normal', style: 'normal' }],
  ])('%s', (variant, descriptors) => expect(webFaceDescriptors(variant)).toEqual(descriptors));
});

describe('loading a web face', () => {
  it('takes the latin file of a stylesheet, else the first', () => {
    expect(latinFontUrl(SHEET)).toBe('https://fonts.gstatic.com/s/inter/latin.woff2');
    expect(latinFontUrl('@font-face{src:url("https://x/a.ttf")}')).toBe('https://x/a.ttf');
    expect(latinFontUrl('')).toBeNull();
  });

  it('registers the engine bytes under the face name, once per family and variant', async () => {
    const d = deps();
    const load = createWebFaceLoader(d);
    const face = load('Inter', 'variable');
    expect(face.css).toBe('"web:Inter:variable", "Inter", serif');
    expect(await face.ready).toBe('ready');
    expect(load('Inter', 'variable')).toBe(face);
    expect(d.loadBytes).toHaveBeenCalledWith('Inter', 'variable:wght@100..900');
    expect(d.registered).toEqual(['web:Inter:variable']);
  });

  it.each([
    ['the stylesheet file when the engine fails', { loadBytes: async () => Promise.reject(new Error('502')) }, 'ready', 1],
    [
      'the link when the file is on another host',
      { loadBytes: async () => Promise.reject(new Error('502')), fetchText: async (): Promise<string> => '/* latin */ url(http://127.0.0.1/evil.woff2)' },
      'ready',
      0,
    ],
    [
      'failed when nothing provides it',
      {
        loadBytes: async () => Promise.reject(new Error('502')),
        fetchText: async (): Promise<string> => Promise.reject(new Error('offline')),
        linkStylesheet: async () => false,
      },
      'failed',
      0,
    ],
  ] as const)('%s', async (_why, over, state, registered) => {
    const d = deps(over as Partial<WebFaceDeps>);
    expect(await createWebFaceLoader(d)('Cardo', '400', 'Georgia, serif').ready).toBe(state);
    expect(d.registered.length).toBe(registered);
  });
});
