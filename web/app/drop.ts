// What a file dropped anywhere on the page should do.

export interface DroppedFile {
  name: string;
  type?: string;
}

export type DropOutcome<F extends DroppedFile> =
  | { kind: 'recipe'; file: F }
  | { kind: 'leave' }
  | { kind: 'toast'; text: string };

const IMAGE = /\.(png|jpe?g|gif|webp|heic|heif|avif|bmp|tiff?|svg)$/i;
const FONT = /\.(ttf|otf|ttc|woff2?)$/i;
const DOCUMENT = /\.(pdf|docx?|md|markdown|txt|rtf|html?|csv)$/i;

function isImage(file: DroppedFile): boolean {
  return (file.type ?? '').startsWith('image/') || IMAGE.test(file.name);
}

/**
 * `insideTarget`: the drop landed on an element that handles drops itself (the vision chat reads a
 * .json as text, so even a recipe file dropped there is the target's).
 */
export function classifyDrop<F extends DroppedFile>(files: readonly F[], insideTarget: boolean): DropOutcome<F> {
  if (insideTarget) return { kind: 'leave' };
  const recipe = files.find((f) => /\.json$/i.test(f.name));
  if (recipe) return { kind: 'recipe', file: recipe };
  const file = files[0];
  if (!file) return { kind: 'leave' };
  if (isImage(file)) return { kind: 'toast', text: 'drop pictures in the vision chat or the mentor, not here.' };
  if (FONT.test(file.name)) return { kind: 'toast', text: `${file.name} is a font file. add fonts through access → upload, top right.` };
  if (DOCUMENT.test(file.name)) return { kind: 'toast', text: `${file.name}: drop documents in the vision chat.` };
  return { kind: 'toast', text: 'only a recipe.json can be dropped here.' };
}

/** Elements that take drops themselves carry this attribute. */
export const DROP_TARGET_ATTRIBUTE = 'data-drop-target';
