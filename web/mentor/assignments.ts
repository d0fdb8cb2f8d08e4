// Assignment list entries and details as the engine sends them, read into the fields the view
// relies on, and the two requests that load them with every failure in words.
import { callEngine, isMissingRoute, messageOf, NOT_ANSWERING } from './engineCall';
import { isObject, text, texts } from './store';
import type { FileRules } from './handin/rules';
import { fileRulesFrom } from './handin/rules';

export interface AssignmentSummary {
  id: string;
  title: string;
  module: string;
  due: string;
  ready: boolean;
  missing: string;
  open: boolean;
  course: string;
}

export interface Step {
  title: string;
  why: string;
  everyday: string;
  how: string[];
  check: string;
}

export interface Fact {
  label: string;
  value: string;
  where: string;
}

export interface HandIn {
  files: string;
  naming: string;
  fileName: string;
  pages: string;
  format: string;
  limits: string[];
  file: FileRules | null;
}

export interface Assignment {
  id: string;
  title: string;
  module: string;
  due: string;
  brief: { version: string; source: string; facts: Fact[] } | null;
  handIn: HandIn | null;
  steps: Step[];
  formerSteps: { title: string; now: string[] }[];
  renamedSteps: Record<string, string[]>;
  open: boolean;
  course: string;
  workplace: string;
  checks: unknown[];
  pitfalls: string[];
  reflection: { kind: 'comment' | 'post' | 'none'; words: number; questions: string[] };
  mentorNotes: string;
  approvedList: boolean;
  never: string[];
}

export function summaryFrom(raw: unknown): AssignmentSummary | null {
  if (!isObject(raw) || typeof raw.id !== 'string' || raw.id === '') return null;
  return {
    id: raw.id,
    title: text(raw.title) || raw.id,
    module: text(raw.module),
    due: text(raw.due),
    ready: raw.ready === true,
    missing: text(raw.missing),
    open: raw.open === true,
    course: text(raw.course),
  };
}

export function stepFrom(raw: unknown): Step | null {
  if (!isObject(raw)) return null;
  const title = text(raw.title);
  if (!title) return null;
  return { title, why: text(raw.why), everyday: text(raw.everyday), how: texts(raw.how), check: text(raw.check) };
}

const list = <T>(v: unknown, read: (x: unknown) => T | null): T[] => (Array.isArray(v) ? v.map(read).filter((x): x is T => x !== null) : []);

export function assignmentFrom(raw: unknown): Assignment | null {
  if (!isObject(raw) || typeof raw.id !== 'string' || raw.id === '') return null;
  const brief = isObject(raw.brief)
    ? {
        version: text(raw.brief.version),
        source: text(raw.brief.source),
        facts: list(raw.brief.facts, (f) => (isObject(f) && text(f.label) ? { label: text(f.label), value: text(f.value), where: text(f.where) } : null)),
      }
    : null;
  const h = raw.handIn;
  const handIn: HandIn | null = isObject(h)
    ? { files: text(h.files), naming: text(h.naming), fileName: text(h.fileName), pages: text(h.pages), format: text(h.format), limits: texts(h.limits), file: fileRulesFrom(h.file) }
    : null;
  const r = isObject(raw.reflection) ? raw.reflection : {};
  const kind = r.kind === 'comment' || r.kind === 'post' ? r.kind : 'none';
  const renamed: Record<string, string[]> = {};
  if (isObject(raw.renamedSteps)) for (const [k, v] of Object.entries(raw.renamedSteps)) renamed[k] = texts(v);
  return {
    id: raw.id,
    title: text(raw.title) || raw.id,
    module: text(raw.module),
    due: text(raw.due),
    brief,
    handIn,
    steps: list(raw.steps, stepFrom),
    formerSteps: list(raw.formerSteps, (f) => (isObject(f) && text(f.title) ? { title: text(f.title), now: texts(f.now) } : null)),
    renamedSteps: renamed,
    open: raw.open === true,
    course: text(raw.course),
    workplace: text(raw.workplace),
    checks: Array.isArray(raw.checks) ? raw.checks : [],
    pitfalls: texts(raw.pitfalls),
    reflection: { kind, words: typeof r.words === 'number' && r.words > 0 ? r.words : 0, questions: texts(r.questions) },
    mentorNotes: text(raw.mentorNotes),
    approvedList: raw.approvedList === true,
    never: texts(raw.never),
  };
}

export type Loaded<T> = { ok: true; value: T } | { ok: false; message: string };

export async function loadAssignments(course: string, signal?: AbortSignal): Promise<Loaded<AssignmentSummary[]>> {
  const answer = await callEngine(`/api/student/assignments?course=${encodeURIComponent(course)}`, { timeoutMs: 10_000, signal });
  if (answer.kind === 'unreachable' || answer.kind === 'timeout') return { ok: false, message: NOT_ANSWERING };
  if (answer.kind === 'aborted') return { ok: false, message: '' };
  if (isMissingRoute(answer)) return { ok: false, message: 'This copy of Typestead has no assignments yet. Update Typestead, then open it again.' };
  if (!answer.ok) return { ok: false, message: messageOf(answer.body) || `The assignments did not load (error ${answer.status}). Press retry.` };
  const entries = isObject(answer.body) ? answer.body.assignments : undefined;
  if (!Array.isArray(entries)) return { ok: false, message: 'The assignments came back in a form Typestead cannot read. Press retry.' };
  return { ok: true, value: list(entries, summaryFrom) };
}

export async function loadAssignment(id: string, signal?: AbortSignal): Promise<Loaded<Assignment>> {
  const answer = await callEngine(`/api/student/assignments/${encodeURIComponent(id)}`, { timeoutMs: 10_000, signal });
  if (answer.kind === 'unreachable' || answer.kind === 'timeout') return { ok: false, message: NOT_ANSWERING };
  if (answer.kind === 'aborted') return { ok: false, message: '' };
  if (answer.status === 404) {
    // An engine without the endpoint answers "not_found"; a missing lesson says which it is.
    return { ok: false, message: isMissingRoute(answer) ? 'This assignment is not in Typestead yet.' : messageOf(answer.body) || 'This assignment is not in Typestead yet.' };
  }
  if (!answer.ok) return { ok: false, message: `The assignment did not load (error ${answer.status}). Press retry.` };
  const detail = assignmentFrom(answer.body);
  return detail ? { ok: true, value: detail } : { ok: false, message: 'The assignment came back in a form Typestead cannot read. Press retry.' };
}

/** The selection rule: keep the current one if still listed, else the first ready, else the first. */
export function pickAssignment(list: readonly AssignmentSummary[], current: string | null): string | null {
  if (current && list.some((a) => a.id === current)) return current;
  return (list.find((a) => a.ready) ?? list[0])?.id ?? null;
}
