// Files dropped anywhere on the page: a recipe is imported, anything else gets a word of advice.
import { useEffect } from 'react';
import { looksLikeSketchKit } from '../glyphs/sketchKind';
import { classifyDrop, DROP_TARGET_ATTRIBUTE } from './drop';

function carriesFiles(event: DragEvent): boolean {
  return Array.from(event.dataTransfer?.types ?? []).includes('Files');
}

function insideDropTarget(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(`[${DROP_TARGET_ATTRIBUTE}]`) !== null;
}

/** The first dropped file that is a glyph studio sketch kit (its recipe.json or its zip), if any. */
async function sketchKitAmong(files: readonly File[]): Promise<File | null> {
  for (const file of files) if (/\.(json|zip)$/i.test(file.name) && (await looksLikeSketchKit(file))) return file;
  return null;
}

/** `openSketchKit`: a sketch kit goes to the glyph studio, not to the recipe import. */
export function usePageDrop(importRecipe: (file: File) => void, showToast: (text: string) => void, openSketchKit?: (file: File) => void) {
  useEffect(() => {
    const onDragOver = (event: DragEvent) => {
      if (carriesFiles(event)) event.preventDefault();
    };
    const onDrop = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      const files = Array.from(event.dataTransfer?.files ?? []);
      const outcome = classifyDrop(files, insideDropTarget(event.target));
      if (outcome.kind === 'leave') return;
      const route = () => {
        if (outcome.kind === 'recipe') importRecipe(outcome.file);
        else showToast(outcome.text);
      };
      if (!openSketchKit || !files.some((f) => /\.(json|zip)$/i.test(f.name))) return route();
      sketchKitAmong(files).then(
        (kit) => (kit ? openSketchKit(kit) : route()),
        () => route(),
      );
    };
    document.addEventListener('dragover', onDragOver);
    document.addEventListener('drop', onDrop);
    return () => {
      document.removeEventListener('dragover', onDragOver);
      document.removeEventListener('drop', onDrop);
    };
  }, [importRecipe, showToast, openSketchKit]);
}
