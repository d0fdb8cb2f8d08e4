// Builds a font kit from a face and a recipe: the tuned font under a new family name, its CSS,
// the recipe file and a README, in one ZIP.
import { saveBlob } from '../app/saveBlob';
import { isNonEmpty } from '../recipes/recipe';
import { buildRecipeFile, recipeFileText } from '../recipes/recipeFile';
import { appliedAxesText, axesOfFont, axisOutcome, notInFaceText, type AxisOutcome, type FaceAxis } from './axisOutcome';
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
import { bakeNudges } from './kernNudges';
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
  axes?: readonly FaceAxis[];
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
  /** The recipe's axes as this face takes them: baked when `vfInstanced`, else carried by the CSS. */
  axes: AxisOutcome;
  /** Pair nudges written into the font's kerning (font units), by pair. */
  kerningBaked: Record<string, number>;
}

export interface KitRequest {
  font: KitFont;
  recipe: KitRecipe;
}

export const CFF2_NOTE =
  'This variable font uses CFF2 outlines, which Typestead cannot bake yet. The CSS in this kit carries the axis values.';

export function instancedNote(axes: AxisOutcome): string {
  return `Axis values baked into the outlines: ${appliedAxesText(axes)}. Hinting was removed (it was written for the default instance).`;
}

function joinNotes(...notes: (string | null)[]): string | null {
  const text = notes.filter((n) => n).join(' ');
  return text || null;
}

/** Pins the axes this face has into the outlines when the face can take it; the rest are named. */
function instanceForRecipe(bytes: Uint8Array, axes: AxisOutcome) {
  const missing = notInFaceText(axes);
  if (!isNonEmpty(axes.applied)) return { bytes, vfInstanced: false, vfNote: joinNotes(missing), axes };
  try {
    const result = instanceVariableFont(bytes, axes.applied);
    if (!result) return { bytes, vfInstanced: false, vfNote: joinNotes(CFF2_NOTE, missing), axes };
    // The outlines hold what the instancer used; say exactly that.
    const baked: AxisOutcome = { ...axes, applied: {} };
    for (const tag of Object.keys(axes.applied)) baked.applied[tag] = result.applied[tag];
    return { bytes: result.bytes, vfInstanced: true, vfNote: joinNotes(instancedNote(baked), missing), axes: baked };
  } catch {
    return { bytes, vfInstanced: false, vfNote: joinNotes(missing), axes };
  }
}

export async function buildExportKitBytes({ font, recipe }: KitRequest): Promise<BuiltFont> {
  if (!font.loadBlob) throw new Error(`The font file of ${font.family} ${font.style} cannot be read here.`);
  const source = await toSfnt(new Uint8Array(await (await font.loadBlob()).arrayBuffer()));
  let bytes: Uint8Array = source;
  let vfInstanced = false;
  let vfNote: string | null = null;
  // The font's own fvar decides; the library's list stands in for bytes this code cannot read.
  let axes = axisOutcome(recipe.axis, axesOfFont(source) ?? font.axes ?? []);
  if (isNonEmpty(recipe.axis)) ({ bytes, vfInstanced, vfNote, axes } = instanceForRecipe(bytes, axes));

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

  let kerningBaked: Record<string, number> = {};
  if (isNonEmpty(recipe.perPair)) {
    try {
      ({ bytes, baked: kerningBaked } = bakeNudges(bytes, recipe.perPair));
    } catch {
      // Layout tables this code cannot extend keep the font's own kerning; the CSS carries the nudges.
      kerningBaked = {};
    }
  }

  const exportedFamily = exportedFamilyName(font.family, { ...recipe, axis: axes.applied });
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
  return { fontBytes: bytes, fontFilename, exportedFamily, postScriptName, trackingBaked, vfInstanced, vfNote, axes, kerningBaked };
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
    kerningBaked: built.kerningBaked,
    vfInstanced: built.vfInstanced,
    vfNote: built.vfNote,
    axes: built.axes,
    kitFilename,
  };
  const recipeFile = buildRecipeFile({
    source: { family: font.family, style: font.style, postscriptName: font.postscriptName },
    tuning: recipe,
    exportedAs: built.exportedFamily,
    baked: {
      tracking: built.trackingBaked,
      vfInstanced: built.vfInstanced,
      ...(built.vfInstanced ? { axes: built.axes.applied } : {}),
      ...(built.axes.notInFace.length > 0 ? { axesNotInFace: built.axes.notInFace } : {}),
      ...(isNonEmpty(built.kerningBaked) ? { kerning: built.kerningBaked } : {}),
    },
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

export async function downloadExportKit(
  request: KitRequest,
  download: (blob: Blob, filename: string) => void = saveBlob,
): Promise<{ filename: string; exportedFamily: string }> {
  const kit = await buildExportKit(request);
  download(kit.blob, kit.filename);
  return { filename: kit.filename, exportedFamily: kit.exportedFamily };
}

export { saveBlob };
