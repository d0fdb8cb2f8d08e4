import { describe, expect, it, vi } from 'vitest';
import { fontAddress, loadNativeFontBlob, loadNativeFontBytes, nativeFaceSource } from './fontBytes';
import type { Fetch } from './shellRoute';

const sfnt = new Uint8Array([0, 1, 0, 0, 0, 12, 0x80, 0xff]);

function shellRoute(answer: () => Response) {
  const fetch = vi.fn<Fetch>(async () => answer());
  return { route: { servedByShell: true, fetch }, fetch };
}

describe('fontAddress', () => {
  it.each([
    ['/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf#0', '/font/%2Fusr%2Fshare%2Ffonts%2Ftruetype%2Fdejavu%2FDejaVuSans.ttf%230'],
    // "#", "%", "?", spaces and non-ASCII in the path must all come back as they were.
    ['/home/ada/50% off #2/Café?.ttc#1', '/font/%2Fhome%2Fada%2F50%25%20off%20%232%2FCaf%C3%A9%3F.ttc%231'],
    ['/f/../x.ttf#0', '/font/%2Ff%2F..%2Fx.ttf%230'],
  ])('%s', (id, address) => {
    expect(fontAddress(id)).toBe(address);
    expect(decodeURIComponent(address.slice('/font/'.length))).toBe(id);
  });
});

describe('loadNativeFontBlob in the app window', () => {
  it('fetches the binary body from the shell, marked as the loader, never the command', async () => {
    const { route, fetch } = shellRoute(() => new Response(sfnt, { headers: { 'Content-Type': 'font/ttf' } }));
    const invoke = vi.fn();
    const blob = await loadNativeFontBlob('/f/Sans.ttc#1', invoke, route);
    expect(fetch).toHaveBeenCalledWith('/font/%2Ff%2FSans.ttc%231', {
      headers: { 'X-Typestead-Font': '1' },
      cache: 'no-store',
    });
    expect(invoke).not.toHaveBeenCalled();
    expect(blob.type).toBe('font/ttf');
    expect(new Uint8Array(await blob.arrayBuffer())).toEqual(sfnt);
  });

  it('answers the same bytes as one ArrayBuffer for registering', async () => {
    const { route, fetch } = shellRoute(() => new Response(sfnt, { headers: { 'Content-Type': 'font/ttf' } }));
    const bytes = await loadNativeFontBytes('/f/Sans.ttc#1', vi.fn(), route);
    expect(fetch).toHaveBeenCalledWith('/font/%2Ff%2FSans.ttc%231', expect.anything());
    expect(bytes).toBeInstanceOf(ArrayBuffer);
    expect(new Uint8Array(bytes)).toEqual(sfnt);
  });

  it.each([
    [404, 'not a font file: /etc/passwd'],
    [404, 'read failed: No such file or directory'],
    [403, "refused: fonts are served only to the app's own page"],
  ])('a %i answer rejects with the shell\'s text "%s"', async (status, text) => {
    const { route } = shellRoute(() => new Response(text, { status }));
    await expect(loadNativeFontBlob('/etc/passwd#0', vi.fn(), route)).rejects.toBe(text);
  });
});

describe('loadNativeFontBlob outside the app window', () => {
  it('asks load_font_bytes and wraps the numbers in a font blob', async () => {
    const fetch = vi.fn<Fetch>();
    const invoke = vi.fn(async () => Array.from(sfnt));
    const blob = await loadNativeFontBlob('/f/Sans.ttf#0', invoke, { servedByShell: false, fetch });
    expect(fetch).not.toHaveBeenCalled();
    expect(invoke).toHaveBeenCalledWith('load_font_bytes', { id: '/f/Sans.ttf#0' });
    expect(blob.type).toBe('font/otf');
    expect(new Uint8Array(await blob.arrayBuffer())).toEqual(sfnt);
  });

  it('answers the command bytes as one ArrayBuffer for registering', async () => {
    const invoke = vi.fn(async () => Array.from(sfnt));
    const bytes = await loadNativeFontBytes('/f/Sans.ttf#0', invoke, { servedByShell: false, fetch: vi.fn() });
    expect(new Uint8Array(bytes)).toEqual(sfnt);
  });

  it('rejects with the command error text', async () => {
    const invoke = vi.fn(async () => Promise.reject('not a font file: /etc/hostname'));
    await expect(loadNativeFontBlob('/etc/hostname#0', invoke, { servedByShell: false, fetch: vi.fn() })).rejects.toBe(
      'not a font file: /etc/hostname',
    );
  });
});

describe('nativeFaceSource', () => {
  const id = '/home/ada/Sans "Pro" (1).ttc#1';
  const escaped = '%2Fhome%2Fada%2FSans%20%22Pro%22%20(1).ttc%231';
  it.each<[string, boolean, () => Promise<unknown>, string | null]>([
    ['the shell gives its prefix', true, async () => '/font/0f3a/', `url("/font/0f3a/${escaped}")`],
    ['the shell has no such command', true, async () => Promise.reject('unknown command'), null],
    ['the shell answers something else', true, async () => 'https://example.com/', null],
    ['a page served from elsewhere', false, async () => '/font/0f3a/', null],
  ])('%s', async (_label, servedByShell, answer, source) => {
    const invoke = vi.fn(answer);
    expect(await nativeFaceSource(id, invoke, { servedByShell, fetch: vi.fn() })).toBe(source);
    if (!servedByShell) expect(invoke).not.toHaveBeenCalled();
  });

  it('asks the shell once for every face', async () => {
    const invoke = vi.fn(async () => '/font/0f3a/');
    const route = { servedByShell: true, fetch: vi.fn<Fetch>() };
    await Promise.all([nativeFaceSource('/a.ttf#0', invoke, route), nativeFaceSource('/b.ttf#0', invoke, route)]);
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke).toHaveBeenCalledWith('font_route_prefix');
  });
});
