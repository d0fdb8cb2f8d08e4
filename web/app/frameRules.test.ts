import { describe, expect, it } from 'vitest';
import { faceRenders } from '../library/readiness';
import { asError, crashDetail, isIgnoredWindowError, isNetworkRejection } from './crashClassify';
import { classifyDrop } from './drop';
import { buildLabel } from './edition';
import { statusLine, type StatusInput } from './statusLine';

describe('isNetworkRejection', () => {
  it.each([
    [new TypeError('Failed to fetch'), true],
    [new TypeError('Load failed'), true],
    [new TypeError('NetworkError when attempting to fetch resource.'), true],
    [new TypeError('The network connection was lost.'), true],
    [new TypeError('The Internet connection appears to be offline.'), true],
    [new TypeError('cancelled'), true],
    [new TypeError('FAILED TO FETCH'), true],
    [new Error('Failed to fetch'), false],
    [new TypeError("Cannot read properties of undefined (reading 'family')"), false],
    ['Failed to fetch', false],
    [undefined, false],
  ])('%s → %s', (reason, network) => {
    expect(isNetworkRejection(reason)).toBe(network);
  });
});

describe('crash naming', () => {
  it.each([
    [new RangeError('x'), 'RangeError'],
    [Object.assign(new Error('a'.repeat(100)), { name: '' }), 'a'.repeat(80)],
    ['plain text', 'plain text'],
  ])('%s', (error, detail) => {
    expect(crashDetail(error)).toBe(detail);
  });

  it('turns thrown non-errors into errors that keep their name and message', () => {
    expect(asError({ name: 'DOMException', message: 'quota' })).toMatchObject({ name: 'DOMException', message: 'quota' });
    expect(asError(42).message).toBe('42');
  });

  it.each([
    ['ResizeObserver loop completed with undelivered notifications.', true],
    ['resizeobserver LOOP limit exceeded', true],
    ['Uncaught TypeError: x is undefined', false],
    [undefined, false],
  ])('ignores %j → %s', (message, ignored) => {
    expect(isIgnoredWindowError(message)).toBe(ignored);
  });
});

describe('statusLine', () => {
  const base: StatusInput = { scanning: false, count: 0, fromNative: false, access: 'supported-browser', locale: 'en-US' };
  it.each([
    [{ scanning: true, count: 12 }, 'reading your library…'],
    [{ count: 1 }, '1 typeface on file'],
    [{ count: 12000, fromNative: true }, '12,000 typefaces on file · native scan'],
    [{ count: 3, pickedFamily: 'Chewy' }, '3 typefaces on file · in view: Chewy'],
    [{ count: 12000, locale: 'de-DE' }, '12.000 typefaces on file'],
    [{ scanError: 'no font folders readable' }, 'the library scan failed · press access to try again, or upload fonts'],
    [{ access: 'unsupported-browser' }, 'chromium required for system fonts · upload to begin'],
    [{ access: 'insecure-context' }, 'no library · grant access or upload to begin'],
    [{}, 'no library · grant access or upload to begin'],
  ] as Array<[Partial<StatusInput>, string]>)('%j', (input, text) => {
    expect(statusLine({ ...base, ...input }).text).toBe(text);
  });

  it('shows a failed scan in coral with the error as its tooltip', () => {
    expect(statusLine({ ...base, scanError: 'permission denied' })).toEqual({
      text: 'the library scan failed · press access to try again, or upload fonts',
      error: true,
      title: 'permission denied',
    });
  });
});

describe('classifyDrop', () => {
  const f = (name: string, type = '') => ({ name, type });
  it.each([
    ['a recipe among pictures wins', [f('a.png', 'image/png'), f('Recipe.JSON'), f('b.json')], false, { kind: 'recipe', file: f('Recipe.JSON') }],
    ['a .json inside a drop target is the target\'s', [f('r.json')], true, { kind: 'leave' }],
    ['anything else inside a drop target is left to it', [f('a.png', 'image/png')], true, { kind: 'leave' }],
    ['a picture', [f('shot.HEIC')], false, { kind: 'toast', text: 'drop pictures in the vision chat or the mentor, not here.' }],
    ['a picture by type', [f('clipboard', 'image/png')], false, { kind: 'toast', text: 'drop pictures in the vision chat or the mentor, not here.' }],
    ['a font', [f('Chewy.woff2')], false, { kind: 'toast', text: 'Chewy.woff2 is a font file. add fonts through access → upload, top right.' }],
    ['a document', [f('brief.docx')], false, { kind: 'toast', text: 'brief.docx: drop documents in the vision chat.' }],
    ['anything else', [f('archive.zip')], false, { kind: 'toast', text: 'only a recipe.json can be dropped here.' }],
  ])('%s', (_, files, inside, outcome) => {
    expect(classifyDrop(files, inside)).toEqual(outcome);
  });
});

describe('buildLabel', () => {
  it('formats the build time as short month, day and 24-hour time', () => {
    const iso = new Date(2026, 11, 15, 9, 5).toISOString();
    expect(buildLabel(iso, 'en-US')).toBe('build Dec 15, 09:05');
  });

  it('says "unknown" for a date it cannot format', () => {
    expect(buildLabel('not a date', 'en-US')).toBe('build unknown, --:--');
  });
});

describe('faceRenders', () => {
  it('a face that changes the probe width against any generic family renders', () => {
    const widths: Record<string, number> = { '72px monospace': 500, '72px serif': 400, '72px sans-serif': 420 };
    const measure = (value: string) => widths[value] ?? (value.includes('serif, serif') ? 412 : value.endsWith('sans-serif') ? 420 : 500);
    expect(faceRenders('"Acme"', measure)).toBe(true);
  });

  it('a face that falls back everywhere does not render', () => {
    const measure = (value: string) => (value.endsWith('monospace') ? 500 : value.endsWith('sans-serif') ? 420 : 400.3);
    expect(faceRenders('"Gone"', measure)).toBe(false);
  });
});
