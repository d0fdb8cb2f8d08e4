import { describe, expect, it, vi } from 'vitest';
import { isOpenableUrl, normaliseUrl, openExternal } from './linkOpener';

describe('isOpenableUrl', () => {
  it.each([
    ['https://fonts.google.com/specimen/Chewy', true],
    ['HTTPS://example.org', true],
    ['http://example.org', false],
    ['https://user:pw@example.org', false],
    ['https://user@example.org', false],
    ['javascript:alert(1)', false],
    ['file:///etc/passwd', false],
    ['mailto:a@b.c', false],
    ['https://', false],
    ['not a url', false],
  ])('%s → %s', (url, ok) => {
    expect(isOpenableUrl(url)).toBe(ok);
  });
});

describe('normaliseUrl', () => {
  it.each([
    ['https://example.org/a b', 'https://example.org/a%20b'],
    ['https://example.org/it\'s(1)*!', 'https://example.org/it%27s%281%29%2A%21'],
    ['https://example.org/%20already%2f', 'https://example.org/%20already%2f'],
    ['https://example.org/100%', 'https://example.org/100%25'],
    ['https://example.org/%zz', 'https://example.org/%25zz'],
    ['https://example.org/ünï', 'https://example.org/%C3%BCn%C3%AF'],
    ['https://example.org/p?q=a+b&c=[1]#top', 'https://example.org/p?q=a+b&c=[1]#top'],
    ['https://example.org/"<>`{}|\\^', 'https://example.org/%22%3C%3E%60%7B%7D%7C%5C%5E'],
  ])('%s', (raw, normal) => {
    expect(normaliseUrl(raw)).toBe(normal);
  });
});

describe('openExternal', () => {
  it('in the shell hands the normalised https URL to open_external', async () => {
    const invoke = vi.fn(async () => null);
    const notify = vi.fn();
    expect(await openExternal('https://example.org/a b', { inShell: true, invoke, notify })).toBe(true);
    expect(invoke).toHaveBeenCalledWith('open_external', { url: 'https://example.org/a%20b' });
    expect(notify).not.toHaveBeenCalled();
  });

  it('in a browser opens a new window', async () => {
    const openWindow = vi.fn(() => null);
    expect(await openExternal('https://example.org/', { inShell: false, openWindow })).toBe(true);
    expect(openWindow).toHaveBeenCalledWith('https://example.org/');
  });

  it('refuses a plain web address and copies it instead', async () => {
    const invoke = vi.fn(async () => null);
    const copy = vi.fn(async () => true);
    const notify = vi.fn();
    expect(await openExternal('http://example.org/x', { inShell: true, invoke, copy, notify })).toBe(false);
    expect(invoke).not.toHaveBeenCalled();
    expect(copy).toHaveBeenCalledWith('http://example.org/x');
    expect(notify).toHaveBeenCalledWith({ kind: 'copied' });
  });

  it('when opening fails and copying fails too, shows the address to copy by hand', async () => {
    const invoke = vi.fn(async () => Promise.reject(new Error('no handler for https')));
    const notify = vi.fn();
    const ok = await openExternal('https://example.org/a b', { inShell: true, invoke, copy: async () => false, notify });
    expect(ok).toBe(false);
    expect(notify).toHaveBeenCalledWith({ kind: 'manual', url: 'https://example.org/a%20b' });
  });
});
