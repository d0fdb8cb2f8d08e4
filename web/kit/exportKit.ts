// Builds a font kit from a face and a recipe: the tuned font under a new family name, its CSS,
// the recipe file and a README, in one ZIP.
import { isNonEmpty } from '../recipes/recipe';
import { buildRecipeFile, recipeFileText } from '../recipes/recipeFile';
import { instanceVariableFont } from './instancer';
import { readmeText, recipeCss } from './kitFiles';
import {
  exportedFamilyName,
  fileBaseFor,
  fontExtension,
  fullNameFor,
  kitFileName,
  postScriptNameFor,
  styleOrRegular,
} from './names';
import { renameFont } from './rename';
import { bakeTracking } from './tracking';
import { toSfnt } from './containers';
import { buildZip } from './zip';

/** The face to export, as the library describes it. */
export interface KitFont {
  id: string;
  family: string;
  style: string;
  postscriptName: string;
  format?: string;
  axes?: readonly { tag: string }[];
  /** Absent for faces the page knows only by name; such a face cannot be exported. */
  loadBlob?: () => Promise<Blob>;
}

export interface KitRecipe {
  tracking?: number;
  leading?: number;
  axis?: Record<string, number>;
  perPair?: Record<string, number>;
  savedAt: number;
}

export interface BuiltFont {
  fontBytes: Uint8Array;
  fontFilename: string;
  exportedFamily: string;
  postScriptName: string;
  trackingBaked: boolean;
  vfInstanced: boolean;
  vfNote: string | null;
}

export interface KitRequest {
  font: KitFont;
  recipe: KitRecipe;
}

export const CFF2_NOTE =
  'This variable font uses CFF2 outlines, which Typestead cannot bake yet. The CSS in this kit carries the axis values.';

function noteValue(v: number): string {
  return Number.isInteger(v) ? String(v) : v.toFixed(1);
}

export function instancedNote(axes: Record<string, number>): string {
  const list = Object.entries(axes)
    .map(([tag, v]) => `${tag} ${noteValue(v)}`)
    .join(', ');
  return `Axis values baked into the outlines: ${list}. Hinting was removed (it was written for the default instance).`;
}

/** Pins the recipe's axes into the outlines when the face can take it. */
function instanceForRecipe(bytes: Uint8Array, axis: Record<string, number>) {
  try {
    const result = instanceVariableFont(bytes, axis);
    if (!result) return { bytes, vfInstanced: false, vfNote: CFF2_NOTE };
    const baked: Record<string, number> = {};
    for (const tag of Object.keys(axis)) if (tag in result.applied) baked[tag] = result.applied[tag];
    return { bytes: result.bytes, vfInstanced: true, vfNote: instancedNote(baked) };
  } catch {
    return { bytes, vfInstanced: false, vfNote: null };
  }
}

export async function buildExportKitBytes({ font, recipe }: KitRequest): Promise<BuiltFont> {
  if (!font.loadBlob) throw new Error(`The font file of ${font.family} ${font.style} cannot be read here.`);
  const source = await toSfnt(new Uint8Array(await (await font.loadBlob()).arrayBuffer()));
  let bytes: Uint8Array = source;
  let vfInstanced = false;
  let vfNote: string | null = null;
  if (isNonEmpty(recipe.axis) && (font.axes?.length ?? 0) > 0) {
    ({ bytes, vfInstanced, vfNote } = instanceForRecipe(bytes, recipe.axis));
  }

  let trackingBaked = false;
  if (typeof recipe.tracking === 'number' && recipe.tracking !== 0) {
    try {
      const baked = bakeTracking(bytes, recipe.tracking);
      if (baked !== bytes && baked.length === bytes.length) {
        bytes = baked;
        trackingBaked = true;
      }
    } catch {
      // A font whose metrics cannot be read keeps its spacing; the CSS still carries the tracking.
    }
  }

  const exportedFamily = exportedFamilyName(font.family, recipe);
  const postScriptName = postScriptNameFor(exportedFamily, font.style);
  try {
    bytes = renameFont(bytes, {
      family: exportedFamily,
      fullName: fullNameFor(exportedFamily, styleOrRegular(font.style)),
      postScriptName,
    });
  } catch {
    // An unreadable naming table leaves the font under its own names rather than losing the kit.
  }

  const fontFilename = `${fileBaseFor(exportedFamily, font)}.${fontExtension(bytes)}`;
  return { fontBytes: bytes, fontFilename, exportedFamily, postScriptName, trackingBaked, vfInstanced, vfNote };
}

/** The kit's entries in their archive order. */
export function kitEntries(font: KitFont, recipe: KitRecipe, built: BuiltFont, exportedAt = new Date()) {
  const kitFilename = kitFileName(fileBaseFor(built.exportedFamily, font));
  const text = {
    family: font.family,
    style: font.style,
    exportedFamily: built.exportedFamily,
    fontFilename: built.fontFilename,
    ...recipe,
    trackingBaked: built.trackingBaked,
    vfInstanced: built.vfInstanced,
    vfNote: built.vfNote,
    kitFilename,
  };
  const recipeFile = buildRecipeFile({
    source: { family: font.family, style: font.style, postscriptName: font.postscriptName },
    tuning: recipe,
    exportedAs: built.exportedFamily,
    baked: { tracking: built.trackingBaked, vfInstanced: built.vfInstanced },
    exportedAt,
  });
  const encoder = new TextEncoder();
  return {
    kitFilename,
    entries: [
      { name: built.fontFilename, data: built.fontBytes },
      { name: 'recipe.css', data: encoder.encode(recipeCss(text)) },
      { name: 'recipe.json', data: encoder.encode(recipeFileText(recipeFile)) },
      { name: 'README.txt', data: encoder.encode(readmeText(text)) },
    ],
  };
}

export async function buildExportKit(request: KitRequest): Promise<{ blob: Blob; filename: string; exportedFamily: string }> {
  const built = await buildExportKitBytes(request);
  const { kitFilename, entries } = kitEntries(request.font, request.recipe, built);
  const zip = buildZip(entries);
  return {
    blob: new Blob([zip as BlobPart], { type: 'application/zip' }),
    filename: kitFilename,
    exportedFamily: built.exportedFamily,
  };
}

/** Offers a blob as a file download; the object URL is released once the browser has it. */
export function saveBlob(blob: Blob, filename: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = filename;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1500);
}

export async function downloadExportKit(
  request: KitRequest,
  download: (blob: Blob, filename: string) => void = saveBlob,
): Promise<{ filename: string; exportedFamily: string }> {
  const kit = await buildExportKit(request);
  download(kit.blob, kit.filename);
  return { filename: kit.filename, exportedFamily: kit.exportedFamily };
}
