import { describe, expect, it } from 'vitest';
import { classifyFamily, type FontKind } from './classify';

describe('classifyFamily', () => {
  const cases: Array<[string, string, string, FontKind | null]> = [
    // list rules come before the word rules
    ['Inter Tight Display', 'Regular', '', 'geometric sans'],
    ['Roboto Slab', 'Regular', '', 'slab serif'],
    ['Roboto', 'Regular', '', 'geometric sans'],
    ['Tenor Sans', 'Regular', '', 'editorial serif'],
    ['PT Serif Slab', 'Regular', '', 'slab serif'],
    ['Bebas Neue', 'Regular', '', 'display'],
    ['Pacifico', 'Regular', '', 'script'],
    ['Garamond Premier', 'Regular', '', 'editorial serif'],
    ['Menlo', 'Regular', '', 'mono'],
    // the mono word may sit in the style or the PostScript name
    ['Space Mono', 'Regular', '', 'mono'],
    ['Iosevka Term', 'Regular', '', 'mono'],
    ['Fancy', 'Mono Bold', '', 'mono'],
    ['Fancy', 'Regular', 'Fancy-Mono', 'mono'],
    ['Source Code Pro', 'Regular', '', 'mono'],
    ['Monotype Corsiva', 'Regular', '', null],
    // word rules
    ['Brush Script MT', 'Italic', '', 'script'],
    ['Acme Handwriting', 'Regular', '', 'script'],
    ['Acme', 'Display Black', '', 'display'],
    ['Acme Slab', 'Regular', '', 'slab serif'],
    ['Acme Serif', 'Regular', '', 'editorial serif'],
    ['Acme Sans', 'Regular', '', 'geometric sans'],
    ['Schibsted Grotesk', 'Regular', '', 'geometric sans'],
    ['Acme Grotesque', 'Regular', '', 'geometric sans'],
    ['Chewy', 'Regular', 'Chewy-Regular', null],
    ['', '', '', null],
  ];
  it.each(cases)('%s / %s / %s → %s', (family, style, ps, kind) => {
    expect(classifyFamily(family, style, ps)).toBe(kind);
  });
});
