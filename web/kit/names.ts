// Names of an exported font: the family suffix that records the tuning, the PostScript name and
// the file names.
import { containerOf } from './containers';

export interface NamingTuning {
  tracking?: number;
  leading?: number;
  axis?: Record<string, number>;
}

export interface NamingFace {
  id: string;
  family: string;
  style: string;
  format?: string;
}

export function signed(value: number, decimals: number): string {
  const text = Math.abs(value).toFixed(decimals);
  return (value < 0 && Number(text) !== 0 ? '-' : '+') + text;
}

export function familySuffix(tuning: NamingTuning): string {
  const words = ['TS'];
  if (typeof tuning.tracking === 'number') words.push(`${signed(tuning.tracking, 3)}em`);
  if (typeof tuning.leading === 'number') words.push(tuning.leading.toFixed(2));
  for (const [tag, value] of Object.entries(tuning.axis ?? {})) {
    words.push(`${tag}${typeof value === 'number' ? Math.round(value) : value}`);
  }
  return words.join(' ');
}

export function exportedFamilyName(family: string, tuning: NamingTuning): string {
  return `${family} (${familySuffix(tuning)})`;
}

function alphanumeric(text: string): string {
  return text.replace(/[^A-Za-z0-9]/g, '');
}

export function styleOrRegular(style: string): string {
  return style.trim() ? style : 'Regular';
}

export function postScriptNameFor(exportedFamily: string, style: string): string {
  return `${alphanumeric(exportedFamily)}-${alphanumeric(styleOrRegular(style))}`;
}

export function fullNameFor(exportedFamily: string, style: string): string {
  return `${exportedFamily} ${style}`;
}

function slug(text: string): string {
  return text
    .replace(/[^A-Za-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .toLowerCase();
}

function collectionFaceIndex(fontId: string): number {
  const hash = fontId.lastIndexOf('#');
  if (hash < 0) return 0;
  const text = fontId.slice(hash + 1);
  return /^\d+$/.test(text) ? Number(text) : 0;
}

export function fileBaseFor(exportedFamily: string, face: NamingFace): string {
  let base = slug(exportedFamily);
  // A style with no letters to keep reads as Regular, as the PostScript name does.
  const style = slug(face.style) || 'regular';
  if (style !== 'regular') base += `-${style}`;
  const format = face.format?.toLowerCase();
  if (format === 'ttc' || format === 'otc') base += `-face${collectionFaceIndex(face.id)}`;
  return base;
}

/** File extension of built font bytes; web font containers that could not be unpacked keep theirs. */
export function fontExtension(bytes: Uint8Array): 'otf' | 'ttf' | 'woff' | 'woff2' | 'ttc' {
  const container = containerOf(bytes);
  if (container !== 'sfnt') return container;
  const otto = bytes.length >= 4 && bytes[0] === 0x4f && bytes[1] === 0x54 && bytes[2] === 0x54 && bytes[3] === 0x4f;
  return otto ? 'otf' : 'ttf';
}

export function kitFileName(fileBase: string): string {
  return `${fileBase}-recipe.zip`;
}

