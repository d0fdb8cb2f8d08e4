// The latest report of each file checked for an assignment: what was checked and found, never the
// file's bytes.
import { isObject, readJson, text, writeJson } from '../store';
import type { FileCheck, Verdict } from './checks';
import { changesAgainst, type Change } from '../workCheck';

export interface FileReport {
  name: string;
  at: string;
  summary: string;
  verdict: Verdict;
  checks: FileCheck[];
  /** PDFs: whether pdf.js read the file in its own worker or on the page's thread. */
  thread?: 'worker' | 'main';
  /** The file checked before this one, and how each check moved since (by check id). */
  comparedWith?: string;
  changes?: Record<string, Change>;
  /** What was read of the file (never its bytes), sent when the student asks about a check. */
  facts?: Record<string, unknown>;
}

/** The report with each check compared against the report of the file checked before it. */
export function comparedWith(report: FileReport, earlier: FileReport | undefined): FileReport {
  if (!earlier) return report;
  const changes: Record<string, Change> = {};
  changesAgainst(report.checks, earlier.checks).forEach((c, i) => {
    if (c) changes[report.checks[i].id] = c;
  });
  return { ...report, comparedWith: earlier.name, changes };
}

export const handInKey = (id: string) => `typestead.student.handin.v1.${id}`;
const MAX_REPORTS = 10;

function reportFrom(raw: unknown): FileReport | null {
  if (!isObject(raw) || typeof raw.name !== 'string' || !Array.isArray(raw.checks)) return null;
  const results = ['met', 'not_met', 'your_call', 'cant_check'];
  const checks = raw.checks.filter(isObject).map((c) => ({
    id: text(c.id), label: text(c.label), result: (results.includes(c.result as string) ? c.result : 'cant_check') as FileCheck['result'], detail: text(c.detail), why: text(c.why),
  }));
  const thread = raw.thread === 'worker' || raw.thread === 'main' ? raw.thread : undefined;
  const report: FileReport = { name: raw.name, at: text(raw.at), summary: text(raw.summary), verdict: (results.includes(raw.verdict as string) ? raw.verdict : 'cant_check') as Verdict, checks, thread };
  if (typeof raw.comparedWith === 'string' && isObject(raw.changes)) {
    report.comparedWith = raw.comparedWith;
    report.changes = Object.fromEntries(Object.entries(raw.changes).filter((e): e is [string, Change] => e[1] === 'fixed' || e[1] === 'worse' || e[1] === 'still'));
  }
  if (isObject(raw.facts)) report.facts = raw.facts;
  return report;
}

export function loadReports(id: string): FileReport[] {
  return readJson(handInKey(id), (v) => (Array.isArray(v) ? v.map(reportFrom).filter((r): r is FileReport => r !== null) : null)) ?? [];
}

/** Newest first; a file checked again replaces its earlier report. */
export function withReport(reports: readonly FileReport[], report: FileReport): FileReport[] {
  return [report, ...reports.filter((r) => r.name !== report.name)].slice(0, MAX_REPORTS);
}

export function saveReports(id: string, reports: readonly FileReport[]): boolean {
  return writeJson(handInKey(id), reports);
}
