// The style a design's dials give its font: weight class from the stem, italic from the slant, and
// the names that keep Regular/Italic/Bold/Bold Italic style-linked in old menus.
import { clampParams } from '../letters/params';
import { styleNameFor, weightClassFor, type WeightClass } from '../letters/weight-class';
import type { GlyphParams } from '../types';

export interface DialStyle {
  weightClass: WeightClass;
  italicAngle: number;
  /** The full style name: "Medium", "Italic", "Bold Italic", "Light Italic" … */
  style: string;
  /** The style inside the legacy four-member family. */
  legacyStyle: string;
  /** For weights outside Regular and Bold: the word the legacy family name gains. */
  legacyFamily?: string;
}

const ITALIC_FROM = 0.5;

export function styleFromDials(params: Partial<GlyphParams> | null | undefined): DialStyle | null {
  if (!params) return null;
  const p = clampParams(params);
  const weightClass = weightClassFor(p.weight);
  const italic = p.slant > ITALIC_FROM;
  const name = styleNameFor(weightClass);
  const style = italic ? (weightClass === 400 ? 'Italic' : `${name} Italic`) : name;
  const out: DialStyle = { weightClass, italicAngle: italic ? -p.slant : 0, style, legacyStyle: '' };
  if (weightClass === 400 || weightClass === 700) {
    out.legacyStyle = style;
  } else {
    out.legacyStyle = italic ? 'Italic' : 'Regular';
    out.legacyFamily = name;
  }
  return out;
}

/** File-name slug of "{family}-{style}"; a family with no letters or digits gives "typestead-sketch". */
export function fontSlug(family: string, style: string): string {
  const part = (text: string) => text.replace(/[^A-Za-z0-9]+/g, '-').replace(/^-+|-+$/g, '').toLowerCase();
  const familyPart = part(family);
  if (!familyPart) return 'typestead-sketch';
  const stylePart = part(style);
  return stylePart ? `${familyPart}-${stylePart}` : familyPart;
}
