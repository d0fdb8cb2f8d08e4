// The student's class: which lessons the mentor lists.
import { readJson, storedKeys, writeJson } from './store';

export type ClassId = 'ty110' | 'dt120' | 'other';

export const CLASS_KEY = 'typestead.student.class.v1';

export const CLASSES: readonly { id: ClassId; label: string; note: string }[] = [
  { id: 'ty110', label: 'TY 110 Typography 1', note: 'Every lesson of the course, step by step.' },
  { id: 'dt120', label: 'DT 120 Design Technologies', note: 'Poetry Book: Phase 2 step by step, and what Typestead knows of the other modules.' },
  { id: 'other', label: 'Another class', note: 'Drop your brief, and Typestead builds your lesson from it.' },
];

/** An id this copy does not know stands for the first class, in its label and in requests. */
export function knownClass(id: unknown): ClassId {
  return CLASSES.some((c) => c.id === id) ? (id as ClassId) : 'ty110';
}

export function classLabel(id: unknown): string {
  return CLASSES.find((c) => c.id === knownClass(id))!.label;
}

const EARLIER_WORK = (key: string) =>
  key === 'typestead.student.assignment.v1' ||
  key.startsWith('typestead.student.mentor.') ||
  key.startsWith('typestead.student.mentor-archive.') ||
  key.startsWith('typestead.student.open-plan.');

/**
 * The stored class; on a first run, TY 110 for someone who already worked with the mentor before
 * classes existed, else null (the view asks).
 */
export function startingClass(): ClassId | null {
  const stored = readJson(CLASS_KEY, (v) => (typeof v === 'string' ? v : null));
  if (stored !== null) return knownClass(stored);
  if (storedKeys().some(EARLIER_WORK)) {
    writeJson(CLASS_KEY, 'ty110');
    return 'ty110';
  }
  return null;
}

export function storeClass(id: ClassId): void {
  writeJson(CLASS_KEY, id);
}
