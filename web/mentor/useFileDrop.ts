// A place files can be dropped on: whether something is being dragged over it, and the handlers
// that hand the dropped files on (a drop is not passed to the places around it).
import { useState, type DragEvent } from 'react';

export function useFileDrop(onFiles: (files: File[]) => void) {
  const [over, setOver] = useState(false);
  return {
    'data-over': over,
    onDragOver(e: DragEvent) {
      e.preventDefault();
      setOver(true);
    },
    onDragLeave() {
      setOver(false);
    },
    onDrop(e: DragEvent) {
      e.preventDefault();
      e.stopPropagation();
      setOver(false);
      onFiles(Array.from(e.dataTransfer.files));
    },
  };
}
