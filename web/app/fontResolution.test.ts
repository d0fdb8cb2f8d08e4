import { describe, expect, it } from 'vitest';
import type { UiFont } from '../library/uiFont';
import { resolveFont } from './fontResolution';

const lib: UiFont[] = [
  { id: 'a#0', postscriptName: 'Serif-Regular', fullName: 'Serif Regular', family: 'Serif', style: 'Regular', loadBlob: async () => new Blob() },
  { id: 'b#0', postscriptName: 'Serif-Bold', fullName: 'Serif Bold', family: 'Serif', style: 'Bold', loadBlob: async () => new Blob() },
];

describe('resolveFont', () => {
  it.each([
    ['same PostScript name', { postscriptName: 'Serif-Bold', family: 'Other', style: 'x' }, 'b#0'],
    ['same family and style', { postscriptName: 'gone', family: 'Serif', style: 'Bold' }, 'b#0'],
    ['same family only', { postscriptName: 'gone', family: 'Serif', style: 'Black' }, 'a#0'],
    ['nothing matches: the record itself', { postscriptName: 'gone', family: 'Nope', style: 'Bold' }, 'rec'],
  ])('%s', (_, names, id) => {
    const record: UiFont = { id: 'rec', fullName: '', ...names };
    expect(resolveFont(lib, record).id).toBe(id);
  });

  it('a record that can load its own bytes is used unchanged', () => {
    const own: UiFont = { id: 'own', postscriptName: 'Serif-Bold', fullName: '', family: 'Serif', style: 'Bold', loadBlob: async () => new Blob() };
    expect(resolveFont(lib, own)).toBe(own);
  });
});
