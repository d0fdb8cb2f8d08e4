// What a typeface's name table says about its licence, and whether a changed copy of it may be
// exported under the name the student chose. The licence text is kept whole: it is written into the
// changed font, and only its display is shortened.

export type LicenceKind = 'ofl' | 'apache' | 'ufl' | 'other' | 'unknown';

export interface SourceLicence {
  kind: LicenceKind;
  /** The whole licence description, as the font carries it. */
  text: string;
  url: string;
  reserved: string[];
  copyright: string;
}

export type GateResult =
  | { ok: true; names: { copyright: string; license: string; licenseURL?: string } }
  | { ok: false; kind: 'name' | 'license'; why: string; fix: string };

/** Longest licence text shown on screen. */
export const LICENCE_DISPLAY_LIMIT = 400;

/** The licence text shortened for display only. */
export function licenceForDisplay(text: string): string {
  return text.length > LICENCE_DISPLAY_LIMIT ? `${text.slice(0, LICENCE_DISPLAY_LIMIT - 1).trimEnd()}…` : text;
}

export function licenceKind(description: string, url: string): LicenceKind {
  const both = `${description}\n${url}`.toLowerCase();
  if (
    both.includes('open font license') ||
    both.includes('scripts.sil.org/ofl') ||
    both.includes('openfontlicense') ||
    /\bofl\b/.test(both)
  )
    return 'ofl';
  if (both.includes('apache license') || both.includes('apache.org/licenses')) return 'apache';
  if (both.includes('ubuntu font licence') || both.includes('ubuntu font license')) return 'ufl';
  return description.trim() || url.trim() ? 'other' : 'unknown';
}

/**
 * The names a copyright notice reserves: what follows each "Reserved Font Name(s)" up to the next
 * quote mark or full stop (an opening quote skipped), split at commas and at the whole word "and".
 * Names are trimmed and empty ones dropped: an empty reserved name would match every new name.
 */
export function reservedNames(copyright: string): string[] {
  const names: string[] = [];
  const marker = /reserved font names?/gi;
  let match: RegExpExecArray | null;
  while ((match = marker.exec(copyright))) {
    let rest = copyright.slice(match.index + match[0].length).replace(/^\s*/, '');
    if (/^["'“‘]/.test(rest)) rest = rest.slice(1);
    const end = rest.search(/["'“”‘’.]/);
    const span = end < 0 ? rest : rest.slice(0, end);
    for (const name of span.split(/,|\band\b/i)) {
      const trimmed = name.trim();
      if (trimmed && !names.includes(trimmed)) names.push(trimmed);
    }
  }
  return names;
}

const STANDARD_TEXT: Partial<Record<LicenceKind, string>> = {
  ofl: 'This Font Software is licensed under the SIL Open Font License, Version 1.1.',
  apache: 'Licensed under the Apache License, Version 2.0.',
  ufl: 'Licensed under the Ubuntu Font Licence 1.0.',
};

export function licenceGate(source: { family: string; license: SourceLicence }, newFamilyName: string): GateResult {
  const { family, license } = source;
  const standard = STANDARD_TEXT[license.kind];
  if (!standard) {
    return {
      ok: false,
      kind: 'license',
      why: `${family} is licensed for using it, not for changing it and passing it on, so Typestead will not export a changed copy.`,
      fix: 'Study and edit it here as much as you like. To make a font you can keep, start from an open-licensed typeface (most Google Fonts use the SIL Open Font License).',
    };
  }
  const wanted = newFamilyName.toLowerCase();
  const clash = license.reserved.find((name) => name.trim() && wanted.includes(name.trim().toLowerCase()));
  if (clash) {
    return {
      ok: false,
      kind: 'name',
      why: `${family}'s license reserves the name "${clash}" for its own designers, so a changed copy cannot carry it.`,
      fix: `Give your font a name without "${clash}" in the name field at the top, then export.`,
    };
  }
  const changed = `Changed in Typestead from ${family}.`;
  const own = license.copyright.trim();
  const copyright = own ? `${own}${/[.!]$/.test(own) ? '' : '.'} ${changed}` : changed;
  return {
    ok: true,
    names: { copyright, license: license.text || standard, ...(license.url ? { licenseURL: license.url } : {}) },
  };
}
