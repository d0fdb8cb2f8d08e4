import { describe, expect, it } from 'vitest';
import { licenceForDisplay, licenceGate, licenceKind, reservedNames, type SourceLicence } from './licence';

const licence = (over: Partial<SourceLicence>): SourceLicence => ({ kind: 'ofl', text: '', url: '', reserved: [], copyright: '', ...over });

describe('licence kind', () => {
  it.each([
    ['This Font Software is licensed under the SIL Open Font License, Version 1.1.', '', 'ofl'],
    ['', 'https://openfontlicense.org', 'ofl'],
    ['', 'http://scripts.sil.org/OFL', 'ofl'],
    ['Licensed under OFL 1.1', '', 'ofl'],
    ['Licensed under the Apache License, Version 2.0', '', 'apache'],
    ['', 'http://www.apache.org/licenses/LICENSE-2.0', 'apache'],
    ['Licensed under the Ubuntu Font Licence 1.0', '', 'ufl'],
    ['All rights reserved. Not for redistribution.', '', 'other'],
    ['PROFLOW license', '', 'other'],
    ['', '', 'unknown'],
  ])('%j %j → %s', (text, url, kind) => expect(licenceKind(text, url)).toBe(kind));
});

describe('reserved names', () => {
  it.each([
    ['Copyright 2010 Foo, with Reserved Font Name "Alpha".', ['Alpha']],
    ['Reserved Font Names "Alpha", "Beta Sans"', ['Alpha']],
    ['Reserved Font Names Alpha, Beta and Gamma Grande. More text.', ['Alpha', 'Beta', 'Gamma Grande']],
    ['Reserved Font Name Sandy Land.', ['Sandy Land']],
    ['with Reserved Font Name "".', []],
    ['with Reserved Font Name " , and ".', []],
    ['no reservation here', []],
  ])('%j', (copyright, names) => expect(reservedNames(copyright)).toEqual(names));
});

describe('licence gate', () => {
  it('writes the whole licence text into the changed copy and cuts it only for display', () => {
    const whole = 'x'.repeat(4000);
    const gate = licenceGate({ family: 'Alpha', license: licence({ text: whole, url: 'https://openfontlicense.org' }) }, 'Beta');
    expect(gate).toEqual({ ok: true, names: { copyright: 'Changed in Typestead from Alpha.', license: whole, licenseURL: 'https://openfontlicense.org' } });
    expect(licenceForDisplay(whole).length).toBeLessThanOrEqual(400);
  });

  it.each([
    ['ofl', 'This Font Software is licensed under the SIL Open Font License, Version 1.1.'],
    ['apache', 'Licensed under the Apache License, Version 2.0.'],
    ['ufl', 'Licensed under the Ubuntu Font Licence 1.0.'],
  ] as const)('gives %s its standard text when the font carries none', (kind, text) => {
    const gate = licenceGate({ family: 'Alpha', license: licence({ kind, copyright: ' Copyright 2020 Ann! ' }) }, 'Beta');
    expect(gate).toEqual({ ok: true, names: { copyright: 'Copyright 2020 Ann! Changed in Typestead from Alpha.', license: text } });
  });

  it.each(['other', 'unknown'] as const)('refuses a changed copy of a %s licence', (kind) => {
    expect(licenceGate({ family: 'Gamma', license: licence({ kind }) }, 'Beta')).toEqual({
      ok: false,
      kind: 'license',
      why: 'Gamma is licensed for using it, not for changing it and passing it on, so Typestead will not export a changed copy.',
      fix: 'Study and edit it here as much as you like. To make a font you can keep, start from an open-licensed typeface (most Google Fonts use the SIL Open Font License).',
    });
  });

  it('matches a reserved name without regard to case and says how to fix it', () => {
    const gate = licenceGate({ family: 'Alpha', license: licence({ reserved: ['Alpha'] }) }, 'my ALPHA grotesk');
    expect(gate).toMatchObject({ ok: false, kind: 'name', fix: 'Give your font a name without "Alpha" in the name field at the top, then export.' });
  });
});
