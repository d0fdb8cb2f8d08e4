// A lesson built from the student's own brief: the request that builds it, where it is kept, and
// how it shows as an assignment (steps to walk, facts from the brief).
import { stepFrom, type Assignment, type AssignmentSummary, type Step } from './assignments';
import { callEngine, messageOf, NOT_ANSWERING } from './engineCall';
import { isObject, readJson, removeKey, text, writeJson } from './store';

/** The lesson built from a brief that belongs to no listed assignment. */
export const OPEN_SESSION = 'open-session';
export const PLAN_TIMEOUT_MS = 180_000;
/** A dropped file with at least this much text can be turned into steps. */
export const MIN_BRIEF_CHARS = 200;

export interface Plan {
  title: string;
  from: string;
  steps: Step[];
  facts: { label: string; value: string }[];
}

export const planKey = (id: string) => (id === OPEN_SESSION ? 'typestead.student.open-plan.v1' : `typestead.student.open-plan.v1.${id}`);

export function planFrom(raw: unknown): Plan | null {
  if (!isObject(raw)) return null;
  const steps = Array.isArray(raw.steps) ? raw.steps.map(stepFrom).filter((s): s is Step => s !== null) : [];
  if (!steps.length) return null;
  const facts = Array.isArray(raw.facts)
    ? raw.facts.filter(isObject).map((f) => ({ label: text(f.label), value: text(f.value) })).filter((f) => f.label && f.value)
    : [];
  const from = text(raw.from);
  return { title: text(raw.title) || from || 'Your brief', from, steps, facts };
}

export const loadPlan = (id: string): Plan | null => readJson(planKey(id), planFrom);
export const savePlan = (id: string, plan: Plan): boolean => writeJson(planKey(id), plan, (v): v is Plan => planFrom(v) !== null);
export const clearPlan = (id: string): void => removeKey(planKey(id));

export const builtFrom = (plan: Plan) => `Built by Typestead from ${plan.from || 'your brief'}`;

export function planNote(plan: Plan): string {
  const n = plan.steps.length;
  return `${builtFrom(plan)}: ${n} step${n === 1 ? '' : 's'}, below. The guide walks them with you and the mentor explains why. Your brief wins if a step and the brief disagree.`;
}

/** An open assignment with the plan's title, steps and brief in place of its own. */
export function withPlan(a: Assignment, plan: Plan | null): Assignment {
  if (!plan) return a;
  return {
    ...a,
    title: plan.title,
    steps: plan.steps,
    formerSteps: [],
    renamedSteps: {},
    brief: { version: builtFrom(plan), source: '', facts: plan.facts.map((f) => ({ ...f, where: 'your brief' })) },
  };
}

/** The lesson of the student's own brief, before and after a plan is built. */
export function openSession(plan: Plan | null): Assignment {
  const empty: Assignment = {
    id: OPEN_SESSION,
    title: 'Your brief',
    module: '',
    due: '',
    brief: null,
    handIn: null,
    steps: [],
    formerSteps: [],
    renamedSteps: {},
    open: true,
    course: 'other',
    workplace: '',
    checks: [],
    pitfalls: [],
    reflection: { kind: 'none', words: 0, questions: [] },
    mentorNotes: '',
    approvedList: false,
    never: [],
  };
  return withPlan(empty, plan);
}

/** The list entry of the open lesson: always for "Another class", else once a plan was built. */
export function openSessionEntry(classId: string, plan: Plan | null): AssignmentSummary | null {
  if (classId !== 'other' && !plan) return null;
  return { id: OPEN_SESSION, title: plan?.title ?? 'Your brief', module: '', due: '', ready: true, missing: '', open: true, course: 'other' };
}

export type PlanOutcome = { ok: true; plan: Plan } | { ok: false; message: string };

export const PLAN_FAILED = 'Typestead could not build steps from that brief this time.';

export async function buildPlan(model: string, brief: { name: string; text: string }, signal?: AbortSignal): Promise<PlanOutcome> {
  const answer = await callEngine('/api/student/plan', { method: 'POST', body: { model, brief }, timeoutMs: PLAN_TIMEOUT_MS, signal });
  if (answer.kind === 'unreachable') return { ok: false, message: NOT_ANSWERING };
  if (answer.kind !== 'answer') return { ok: false, message: PLAN_FAILED };
  if (!answer.ok) return { ok: false, message: messageOf(answer.body) || PLAN_FAILED };
  const plan = isObject(answer.body) ? planFrom(answer.body.plan) : null;
  if (!plan) return { ok: false, message: PLAN_FAILED };
  return { ok: true, plan: { ...plan, from: plan.from || brief.name } };
}
