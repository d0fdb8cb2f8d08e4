// Which steps are done and which one the student is on, stored by title so that a revised lesson
// keeps the progress; progress stored by index by older versions is carried over once.
import type { Assignment } from './assignments';
import { readJson, readRaw, removeKey, writeJson } from './store';

export const doneKeyV1 = (id: string) => `typestead.student.steps-done.v1.${id}`;
export const doneKeyV2 = (id: string) => `typestead.student.steps-done.v2.${id}`;
export const stepKeyV1 = (id: string) => `typestead.student.mentor.step.v1.${id}`;
export const stepKeyV2 = (id: string) => `typestead.student.mentor.step.v2.${id}`;

type Lesson = Pick<Assignment, 'steps' | 'formerSteps' | 'renamedSteps'>;

/** Today's titles for a title that was: itself if still a step, else its renames. */
export function currentTitles(title: string, lesson: Lesson): string[] {
  const titles = new Set(lesson.steps.map((s) => s.title));
  if (titles.has(title)) return [title];
  return (lesson.renamedSteps[title] ?? []).filter((t) => titles.has(t));
}

/** The title an old index pointed at: through `formerSteps` when the lesson was revised. */
function titlesAtFormerIndex(index: number, lesson: Lesson): string[] {
  if (lesson.formerSteps.length > 0) {
    const former = lesson.formerSteps[index];
    if (!former) return [];
    return former.now.flatMap((t) => currentTitles(t, lesson));
  }
  const step = lesson.steps[index];
  return step ? [step.title] : [];
}

const indexList = (v: unknown) => (Array.isArray(v) ? v.filter((n): n is number => Number.isInteger(n) && n >= 0) : null);
const titleList = (v: unknown) => (Array.isArray(v) ? v.filter((t): t is string => typeof t === 'string') : null);

/** Done step titles; v1 indices are migrated into v2 and the v1 key is then removed. */
export function loadDone(id: string, lesson: Lesson): string[] {
  const v2 = readJson(doneKeyV2(id), titleList);
  if (v2) return [...new Set(v2.flatMap((t) => currentTitles(t, lesson)))];
  const v1 = readJson(doneKeyV1(id), indexList);
  if (!v1) return [];
  const migrated = [...new Set(v1.flatMap((i) => titlesAtFormerIndex(i, lesson)))];
  // The old entry goes only once the new one is safely written.
  if (writeJson(doneKeyV2(id), migrated)) removeKey(doneKeyV1(id));
  return migrated;
}

export function saveDone(id: string, titles: readonly string[]): boolean {
  return writeJson(doneKeyV2(id), [...titles]);
}

/** The step to open on: the stored title (through renames), else the first not done, else the old index. */
export function loadCurrentStep(id: string, lesson: Lesson, done: readonly string[]): number {
  const steps = lesson.steps;
  if (steps.length === 0) return -1;
  const stored = readJson(stepKeyV2(id), (v) => (typeof v === 'string' ? v : null));
  if (stored === '-') return -1;
  if (stored) {
    const candidates = currentTitles(stored, lesson);
    const index = steps.findIndex((s) => candidates.includes(s.title) && !done.includes(s.title));
    const any = steps.findIndex((s) => candidates.includes(s.title));
    if (index >= 0) return index;
    if (any >= 0) return any;
  }
  const v1 = Number(readRaw(stepKeyV1(id)));
  if (!stored && readRaw(stepKeyV1(id)) !== null && Number.isInteger(v1) && v1 >= 0) {
    const title = titlesAtFormerIndex(v1, lesson)[0];
    const index = steps.findIndex((s) => s.title === title);
    if (index >= 0) return index;
  }
  const firstOpen = steps.findIndex((s) => !done.includes(s.title));
  return firstOpen >= 0 ? firstOpen : steps.length - 1;
}

export function saveCurrentStep(id: string, lesson: Lesson, index: number): boolean {
  return writeJson(stepKeyV2(id), lesson.steps[index]?.title ?? '-', (v): v is string => typeof v === 'string');
}

/**
 * "Step {a} of {b}" at the start of the guide's answer (optionally bold) moves the student to step a
 * when b is the lesson's step count. Only 1 ≤ a ≤ b moves: "Step 0 of 7" names no step.
 */
export function stepJump(guideText: string, stepCount: number): number | null {
  const m = /^\s*(?:\*\*|__)?\s*Step\s+(\d{1,3})\s+of\s+(\d{1,3})\b/i.exec(guideText);
  if (!m) return null;
  const a = Number(m[1]);
  const b = Number(m[2]);
  if (b !== stepCount || a < 1 || a > b) return null;
  return a - 1;
}
