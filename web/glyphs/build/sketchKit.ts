// The sketch kit: the built font, a recipe the studio can reopen, and a README, in one stored zip.
import { buildZip } from '../../kit/zip';
import type { ManualBearings } from '../spacing';
import { buildFontFromStudio, type StudioBuildInput } from './studioFont';
import type { FontMetadata } from './truetype';
import { SKETCH_KIND } from '../sketchKind';

export { SKETCH_KIND };

const PRODUCT_ADDRESS = 'https://typestead.app';
const COLUMN = 40;

export interface SketchKitInput extends StudioBuildInput {
  /** Stroke adjustments of engine letters, carried so a reopened kit keeps removed strokes removed. */
  overrides?: Record<string, unknown> | null;
}

export interface SketchKitResult {
  blob: Blob;
  bytes: Uint8Array;
  filename: string;
  fontFilename: string;
  metadata: FontMetadata;
  glyphCount: number;
  skipped: string[];
}

/** recipe.json: the strokes as stored (work-area units) and everything else the design needs. */
export function recipeJson(input: SketchKitInput, metadata: FontMetadata, capturedAt: Date): string {
  const recipe: Record<string, unknown> = {
    schemaVersion: 1,
    kind: SKETCH_KIND,
    family: metadata.typographicFamily ?? metadata.family,
    style: metadata.typographicStyle ?? metadata.style ?? 'Regular',
    unitsPerEm: metadata.unitsPerEm ?? 1024,
    capturedAt: capturedAt.toISOString(),
    strokesByLetter: input.strokesByLetter,
  };
  if (input.params) recipe.params = input.params;
  if (input.spacing != null) recipe.spacing = input.spacing;
  if (input.pairs) recipe.pairs = input.pairs;
  if (input.metrics) recipe.metrics = input.metrics as Record<string, ManualBearings>;
  if (input.overrides) recipe.overrides = input.overrides;
  return JSON.stringify(recipe, null, 2);
}

const pad = (name: string) => `  ${name}`.padEnd(COLUMN);

const isOpenFontLicense = (text: string) => /open font licen[cs]e|openfontlicense|\bOFL\b|scripts\.sil\.org\/OFL/i.test(text);

export function readmeText(meta: FontMetadata, slug: string, glyphCount: number, skipped: readonly string[], date: Date, locale?: string): string {
  const family = meta.typographicFamily ?? meta.family;
  const style = meta.typographicStyle ?? meta.style ?? 'Regular';
  const u = meta.unitsPerEm ?? 1024;
  const licensed = Boolean(meta.license || meta.licenseURL);
  const lines = [
    `${family} (${style})`,
    `Made with Typestead, ${date.toLocaleDateString(locale)}`,
    '',
    "What's in this kit",
    '------------------',
    `${pad(`${slug}.ttf`)}the typeface, installable on macOS, Windows, Linux`,
    `${pad('recipe.json')}the source strokes (re-importable into Typestead)`,
    `${pad('README.txt')}this file`,
    '',
    'Install',
    '-------',
    '  macOS     double-click the .ttf, then click Install Font in Font Book',
    '  Windows   right-click the .ttf, then choose Install for all users',
    '  Linux     drop the .ttf in ~/.local/share/fonts/, then run fc-cache -f',
    '',
    'What you can rely on',
    '--------------------',
    `  - ${glyphCount} ${glyphCount === 1 ? 'glyph' : 'glyphs'} included in this build.`,
  ];
  if (skipped.length > 0) {
    lines.push(`  - Letters with no strokes were skipped: ${skipped.join(', ')}`);
    lines.push('    (sketch them in Typestead, then re-export to include them.)');
  }
  if (licensed) {
    lines.push('  - The .ttf works forever on any system. It is a changed copy of an open-licensed');
    lines.push("    typeface, so it keeps that typeface's licence (see License below).");
  } else {
    lines.push('  - The .ttf is unsigned and unrestricted: it works forever on any system.');
  }
  lines.push('  - Round caps + overshoot padding are baked in. Optical correction (overshoot');
  lines.push('    on round + pointed letters) is preserved if you drew into those guide bands.');
  lines.push('');
  lines.push('Editing this typeface');
  lines.push('---------------------');
  lines.push('  recipe.json carries every stroke, normalised to survive any change of canvas');
  lines.push('  size or em units, with the dials, spacing, kerning pairs and bearings. Drop it');
  lines.push('  back into the glyph studio (or open it there) to keep editing.');
  lines.push('');
  if (licensed) {
    lines.push('License');
    lines.push('-------');
    if (meta.copyright) lines.push(meta.copyright);
    if (meta.license) lines.push(meta.license);
    if (meta.licenseURL) lines.push(meta.licenseURL);
    if (isOpenFontLicense(`${meta.license ?? ''} ${meta.licenseURL ?? ''}`)) {
      lines.push('Under the SIL Open Font License you may use, share and change this font');
      lines.push('and bundle it with other work. You may not sell the font file by itself,');
      lines.push('and a changed copy must keep this license and the copyright notice above.');
    }
    lines.push('');
  }
  lines.push(
    `Metrics: cap height ${meta.capHeight ?? 700}, x-height ${meta.xHeight ?? 500}, ascender ${meta.ascender ?? 880}, descender ${meta.descender ?? -200}, em ${u}.`,
  );
  lines.push('');
  lines.push(`Made with Typestead · ${PRODUCT_ADDRESS}`);
  return `${lines.join('\n')}\n`;
}

export function buildSketchedKit(input: SketchKitInput, now = new Date()): SketchKitResult {
  const font = buildFontFromStudio(input);
  const slug = font.filename.replace(/\.ttf$/, '');
  const encoder = new TextEncoder();
  const bytes = buildZip([
    { name: font.filename, data: font.bytes },
    { name: 'recipe.json', data: encoder.encode(recipeJson(input, font.metadata, now)) },
    { name: 'README.txt', data: encoder.encode(readmeText(font.metadata, slug, font.glyphCount, font.skipped, now)) },
  ]);
  return {
    blob: new Blob([bytes as BlobPart], { type: 'application/zip' }),
    bytes,
    filename: `${slug}-recipe.zip`,
    fontFilename: font.filename,
    metadata: font.metadata,
    glyphCount: font.glyphCount,
    skipped: font.skipped,
  };
}
