// Files the student drops or pastes on the conversation: read in this window into the facts that
// go with the next question (and, for a brief, the text a lesson can be built from), kept per
// assignment, and recognised when they belong to another assignment.
import { readDocument } from '../documents';
import type { Assignment } from './assignments';
import { namingPattern } from './handin/rules';
import { readHandIn, type FileFacts } from './handin/readHandIn';
import { sizeText, summaryOf } from './handin/summary';
import { isObject, readJson, removeKey, text, writeJson } from './store';

export const MAX_FILES = 3;
export const KEPT_CHARS = 12_000;
const FIRST_TEXT_CHARS = 6_000;

/** The facts sent with a question (the engine reads these fields). */
export type SentFacts = Pick<FileFacts, 'name' | 'size' | 'kind' | 'problem' | 'pages' | 'widthPx' | 'heightPx' | 'dpi' | 'firstText'>;

export type Recognised = 'brief' | 'rubric' | 'notes';

export interface AttachedFile {
  id: string;
  name: string;
  summary: string;
  facts: SentFacts;
  /** The document's text, for building a lesson from it. */
  text?: string;
  recognised?: Recognised;
  sent: boolean;
}

export const filesKey = (id: string) => `typestead.student.mentor-files.v1.${id}`;

const fileId = () => `file-${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 8)}`;
const collapse = (t: string) => t.replace(/\s+/g, ' ').trim();

const RUBRIC = [/exceeds expectations/i, /meets expectations/i, /does not meet expectations/i];
const BRIEF_HEADINGS = [/submission directions/i, /required reading/i, /video demonstrations/i, /due date/i, /deliverables/i, /\binstructions\b/i];
const EXAMPLE_NAME = /\b(?:Lastname|LastName|LASTNAME)_[\w-]+\.pdf\b/;
const CLASS_HEADER = /(?:^|\s)[A-Z][A-Za-z0-9 &]{1,60}\s\/\/\s/;

/** A brief, a rubric or class notes, told from the first text of a document. */
export function recognise(firstText: string): Recognised | null {
  if (RUBRIC.filter((r) => r.test(firstText)).length >= 2) return 'rubric';
  let markers = BRIEF_HEADINGS.filter((r) => r.test(firstText)).length;
  const description = firstText.search(/\bDescription\b/);
  const purpose = firstText.search(/\bPurpose\b/);
  if (description >= 0 && purpose >= 0 && Math.abs(description - purpose) <= 1500) markers++;
  if (EXAMPLE_NAME.test(firstText)) markers++;
  if (markers >= 2) return 'brief';
  if (CLASS_HEADER.test(firstText)) {
    if (/approved typefaces/i.test(firstText)) return 'notes';
    if (markers >= 1 || /\b(Description|Purpose|Directions|Tools)\b/.test(firstText)) return 'brief';
  }
  return null;
}

function factsOf(f: FileFacts): SentFacts {
  const { name, size, kind, problem, pages, widthPx, heightPx, dpi, firstText } = f;
  return { name, size, kind, problem, pages, widthPx, heightPx, dpi, firstText };
}

const DOCUMENT_WORDS = { pdf: 'PDF', word: 'Word document', rtf: 'RTF document', html: 'web page', text: 'text' } as const;

/** Reads a dropped file: its hand-in facts, and its text when it is a document. Never throws. */
export async function readAttached(file: File, signal: AbortSignal): Promise<AttachedFile> {
  let facts: FileFacts;
  try {
    facts = await readHandIn(file, file.name, signal);
  } catch {
    facts = { name: file.name, size: file.size, kind: 'other', problem: 'unread' };
  }
  let summary = summaryOf(facts);
  let body: string | undefined;
  const readable = !facts.problem && (facts.kind === 'pdf' || facts.kind === 'zip' || facts.kind === 'other');
  if (readable && !signal.aborted) {
    const doc = await readDocument(file, file.name, { maxChars: KEPT_CHARS, signal });
    if (doc.ok && doc.text.trim()) {
      body = doc.text;
      // A brief is told from its first two pages, or from the start of a document without pages.
      const first = collapse(doc.pageTexts?.slice(0, 2).join(' ') ?? '') || collapse(doc.text);
      facts = { ...facts, firstText: first.slice(0, FIRST_TEXT_CHARS) };
      if (doc.kind !== 'pdf') summary = `${DOCUMENT_WORDS[doc.kind]} · ${doc.fullLength} characters · ${sizeText(file.size)}`;
    }
  }
  const recognised = facts.firstText ? recognise(facts.firstText) ?? undefined : undefined;
  return { id: fileId(), name: file.name, summary, facts: factsOf(facts), text: body, recognised, sent: false };
}

/** Text pasted on the conversation, kept as an attachment of its own. */
export function pastedText(pasted: string): AttachedFile {
  const n = pasted.length;
  const kept = pasted.slice(0, KEPT_CHARS);
  const firstText = collapse(kept).slice(0, FIRST_TEXT_CHARS);
  return {
    id: fileId(),
    name: 'Pasted text',
    summary: `${n.toLocaleString('en-US')} characters${n > KEPT_CHARS ? ', the first 12,000 kept' : ''}`,
    facts: { name: 'Pasted text', size: new TextEncoder().encode(kept).length, kind: 'other', firstText },
    text: kept,
    recognised: recognise(firstText) ?? undefined,
    sent: false,
  };
}

/** The newest files, at most three. */
export const withFile = (files: readonly AttachedFile[], file: AttachedFile) => [...files.filter((f) => f.id !== file.id), file].slice(-MAX_FILES);

function fileFrom(raw: unknown): AttachedFile | null {
  if (!isObject(raw) || typeof raw.id !== 'string' || typeof raw.name !== 'string' || !isObject(raw.facts)) return null;
  const f = raw.facts;
  const facts: SentFacts = { name: text(f.name) || raw.name, size: Number(f.size) || 0, kind: (typeof f.kind === 'string' ? f.kind : 'other') as SentFacts['kind'] };
  if (typeof f.problem === 'string') facts.problem = f.problem as SentFacts['problem'];
  for (const k of ['pages', 'widthPx', 'heightPx'] as const) if (typeof f[k] === 'number') facts[k] = f[k] as number;
  if (isObject(f.dpi) && typeof f.dpi.x === 'number' && typeof f.dpi.y === 'number') facts.dpi = f.dpi as unknown as SentFacts['dpi'];
  if (typeof f.firstText === 'string') facts.firstText = f.firstText.slice(0, FIRST_TEXT_CHARS);
  const recognised = raw.recognised === 'brief' || raw.recognised === 'rubric' || raw.recognised === 'notes' ? raw.recognised : undefined;
  return { id: raw.id, name: raw.name, summary: text(raw.summary), facts, text: typeof raw.text === 'string' ? raw.text.slice(0, KEPT_CHARS) : undefined, recognised, sent: raw.sent === true };
}

export function loadFiles(id: string): AttachedFile[] {
  return (readJson(filesKey(id), (v) => (Array.isArray(v) ? v.map(fileFrom).filter((f): f is AttachedFile => f !== null) : null)) ?? []).slice(-MAX_FILES);
}

export function saveFiles(id: string, files: readonly AttachedFile[]): boolean {
  if (!files.length) {
    removeKey(filesKey(id));
    return true;
  }
  return writeJson(filesKey(id), files.slice(-MAX_FILES), Array.isArray);
}

const mentions = (haystack: string, title: string) => title.trim().length >= 5 && haystack.toLowerCase().includes(title.trim().toLowerCase());

/**
 * The assignment a file belongs to when it is not this one: its name fits another assignment's
 * naming pattern and not this one's, or a brief, rubric or notes name another assignment and not
 * this one.
 */
export function belongsElsewhere(file: Pick<AttachedFile, 'name' | 'facts' | 'recognised'>, current: Assignment, others: readonly Assignment[]): Assignment | null {
  const name = file.name.normalize('NFC');
  const mine = namingPattern(current.handIn?.naming ?? '');
  const fitsMine = mine?.test(name) ?? false;
  for (const other of others) {
    if (other.id === current.id) continue;
    const theirs = namingPattern(other.handIn?.naming ?? '');
    if (theirs?.test(name) && !fitsMine) return other;
  }
  const first = file.facts.firstText ?? '';
  if (!file.recognised || !first || mentions(first, current.title)) return null;
  return others.find((o) => o.id !== current.id && mentions(first, o.title)) ?? null;
}
