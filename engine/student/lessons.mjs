// The class content: one JSON file per class under lessons/, read once at start.
import { readFileSync, readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const DIR = fileURLToPath(new URL('./lessons/', import.meta.url));

export function loadCourses(dir = DIR) {
  const courses = new Map();
  for (const name of readdirSync(dir).filter((n) => n.endsWith('.json')).sort()) {
    const data = JSON.parse(readFileSync(path.join(dir, name), 'utf8'));
    courses.set(data.course, data);
  }
  return courses;
}

export function createLessons(courses = loadCourses()) {
  const byId = new Map();
  for (const course of courses.values()) {
    for (const a of course.assignments) byId.set(a.id, { ...a, course: course.course, courseLabel: course.label, courseApproved: course.approvedFamilies ?? [] });
  }
  const approvedOf = (a) => (a.approvedFamilies?.length ? a.approvedFamilies : a.courseApproved);

  return {
    courses: () => [...courses.values()].map((c) => ({ id: c.course, label: c.label, note: c.note })),
    hasCourse: (id) => courses.has(id),
    list(courseId) {
      const list = courseId ? courses.get(courseId)?.assignments.map((a) => byId.get(a.id)) ?? [] : [...byId.values()];
      return list.map((a) => ({
        id: a.id,
        title: a.title,
        module: a.module ?? '',
        due: a.due ?? '',
        ready: a.ready !== false && Array.isArray(a.steps) && a.steps.length > 0,
        missing: a.ready === false ? a.missing ?? 'Typestead does not have this brief yet.' : '',
        open: false,
        course: a.course,
      }));
    },
    get(id) {
      const a = byId.get(id);
      if (!a) return null;
      const { courseApproved, approvedFamilies, courseLabel, ...rest } = a;
      const approved = approvedOf(a);
      return {
        ...rest,
        courseLabel,
        open: false,
        steps: a.steps ?? [],
        formerSteps: a.formerSteps ?? [],
        renamedSteps: a.renamedSteps ?? {},
        checks: a.checks ?? [],
        pitfalls: a.pitfalls ?? [],
        reflection: a.reflection ?? { kind: 'none', words: 0, questions: [] },
        never: a.never ?? [],
        approvedList: approved.length > 0,
        approvedFamilies: approved,
      };
    },
    approvedFor(id) {
      if (id && byId.has(id)) return approvedOf(byId.get(id));
      const all = new Set();
      for (const a of byId.values()) for (const f of approvedOf(a)) all.add(f);
      return [...all];
    },
  };
}
