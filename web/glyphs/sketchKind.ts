// What marks a sketch kit, kept apart from the font build so the page can recognise a dropped kit
// without loading the builder.

export const SKETCH_KIND = 'typestead.sketch';

const RECIPE_NAME = new TextEncoder().encode('recipe.json');
/** Kits are small; anything far larger is not one, and is not read whole to find out. */
const KIT_LIMIT = 64 * 1024 * 1024;

function contains(bytes: Uint8Array, needle: Uint8Array): boolean {
  outer: for (let i = 0; i + needle.length <= bytes.length; i++) {
    for (let k = 0; k < needle.length; k++) if (bytes[i + k] !== needle[k]) continue outer;
    return true;
  }
  return false;
}

/**
 * True for a sketch kit: a recipe.json of kind "typestead.sketch", or a zip that names a
 * recipe.json (its contents are checked when the studio opens it).
 */
export async function looksLikeSketchKit(file: Blob & { name?: string }): Promise<boolean> {
  if (file.size > KIT_LIMIT) return false;
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (bytes[0] === 0x50 && bytes[1] === 0x4b) return contains(bytes, RECIPE_NAME);
  try {
    const value: unknown = JSON.parse(new TextDecoder().decode(bytes));
    return typeof value === 'object' && value !== null && (value as { kind?: unknown }).kind === SKETCH_KIND;
  } catch {
    return false;
  }
}
