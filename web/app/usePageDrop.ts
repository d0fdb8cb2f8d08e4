// Files dropped anywhere on the page: a recipe is imported, anything else gets a word of advice.
import { useEffect } from 'react';
import { classifyDrop, DROP_TARGET_ATTRIBUTE } from './drop';

function carriesFiles(event: DragEvent): boolean {
  return Array.from(event.dataTransfer?.types ?? []).includes('Files');
}

function insideDropTarget(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(`[${DROP_TARGET_ATTRIBUTE}]`) !== null;
}

export function usePageDrop(importRecipe: (file: File) => void, showToast: (text: string) => void) {
  useEffect(() => {
    const onDragOver = (event: DragEvent) => {
      if (carriesFiles(event)) event.preventDefault();
    };
    const onDrop = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      const files = Array.from(event.dataTransfer?.files ?? []);
      const outcome = classifyDrop(files, insideDropTarget(event.target));
      if (outcome.kind === 'recipe') importRecipe(outcome.file);
      else if (outcome.kind === 'toast') showToast(outcome.text);
    };
    document.addEventListener('dragover', onDragOver);
    document.addEventListener('drop', onDrop);
    return () => {
      document.removeEventListener('dragover', onDragOver);
      document.removeEventListener('drop', onDrop);
    };
  }, [importRecipe, showToast]);
}
