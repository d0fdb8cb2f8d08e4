// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import JSZip from 'jszip';
import { assignmentFrom, type Assignment } from './assignments';
import { archivedOf, loadArchive, saveArchive, swapIn, withArchived, archiveKey, type Archived } from './archive';
import { belongsElsewhere, loadFiles, pastedText, readAttached, recognise, saveFiles, filesKey } from './mentorFiles';
import { hasNumberedLine, marksFrom, markedStatus, markingOn, setMarking, MARK_KEY } from './marks';
import { loadPlan, openSession, openSessionEntry, OPEN_SESSION, planFrom, planKey, planNote, savePlan, withPlan } from './plan';
import { bytesOf, cairoPdf } from '../documents/testing/makePdfs';
import type { Turn } from './turns';
import { changesAgainst, type CheckResult } from './workCheck';
import { sentencesOf } from './useReadAloud';
import { comparedWith, loadReports, saveReports } from './handin/handInState';

beforeEach(() => localStorage.clear());

const lesson = (id: string, title: string, naming: string) =>
  assignmentFrom({ id, title, handIn: { naming, fileName: `Lastname_${title}.pdf` }, steps: [{ title: 'Set up' }] }) as Assignment;

const anatomy = lesson('anatomy', 'Anatomy', String.raw`/^(?<lastname>\p{Lu}[\p{L}\p{M}'-]+)_Anatomy\.pdf$/u`);
const poster = lesson('poster', 'Poster', String.raw`/^(?<lastname>\p{Lu}[\p{L}\p{M}'-]+)_Poster\.pdf$/u`);
const expressive = lesson('expressive', 'Expressive Type', String.raw`/^(?<lastname>\p{Lu}[\p{L}\p{M}'-]+)_Expressive_[1-4]\.jpg$/u`);

const PLAN = {
  title: 'Zine spread',
  from: 'zine-brief.pdf',
  steps: [{ title: 'Set up the spread', why: 'Facing pages', how: ['File > New > Document'], check: 'Two pages' }, { title: 'Pick two faces' }],
  facts: [{ label: 'Due', value: 'Friday' }, { label: '', value: 'dropped' }],
};

describe('a lesson built from a brief', () => {
  it('reads a plan and keeps it under the open lesson or under an open assignment', () => {
    const plan = planFrom(PLAN)!;
    expect(plan.steps.map((s) => s.title)).toEqual(['Set up the spread', 'Pick two faces']);
    expect(plan.facts).toEqual([{ label: 'Due', value: 'Friday' }]);
    expect(planFrom({ ...PLAN, steps: [] })).toBeNull();
    expect(planFrom({ steps: [{ title: 'One' }] })?.title).toBe('Your brief');
    expect(planKey(OPEN_SESSION)).toBe('typestead.student.open-plan.v1');
    expect(planKey('dt120-zine')).toBe('typestead.student.open-plan.v1.dt120-zine');
    expect(savePlan(OPEN_SESSION, plan)).toBe(true);
    expect(loadPlan(OPEN_SESSION)).toEqual(plan);
    expect(loadPlan('dt120-zine')).toBeNull();
  });

  it('replaces the title, steps and brief, with the facts from "your brief"', () => {
    const plan = planFrom(PLAN)!;
    const a = openSession(plan);
    expect(a.title).toBe('Zine spread');
    expect(a.brief?.version).toBe('Built by Typestead from zine-brief.pdf');
    expect(a.brief?.facts).toEqual([{ label: 'Due', value: 'Friday', where: 'your brief' }]);
    expect(openSession(null).steps).toEqual([]);
    expect(withPlan(anatomy, null)).toBe(anatomy);
    expect(planNote({ ...plan, from: '' })).toBe(
      'Built by Typestead from your brief: 2 steps, below. The guide walks them with you and the mentor explains why. Your brief wins if a step and the brief disagree.',
    );
  });

  it.each([
    ['another class, no plan yet', 'other', null, 'Your brief'],
    ['another class with a plan', 'other', PLAN, 'Zine spread'],
    ['a known class with a plan', 'ty110', PLAN, 'Zine spread'],
    ['a known class without one', 'ty110', null, null],
  ])('the list shows the open lesson: %s', (_n, classId, raw, title) => {
    expect(openSessionEntry(classId, raw ? planFrom(raw) : null)?.title ?? null).toBe(title);
  });
});

describe('recognising what a dropped document is', () => {
  it.each([
    ['a rubric', 'Exceeds expectations: clear hierarchy. Meets expectations: readable. Does not meet expectations: …', 'rubric'],
    ['a brief by its headings', 'Poster project. Deliverables: one poster. Due Date: May 3. Submission Directions below.', 'brief'],
    ['a brief by description and purpose with a due date', 'Description: a type specimen. Purpose: to study a family closely. Due Date: May 3.', 'brief'],
    ['description and purpose alone', 'Description: a type specimen. Purpose: to study a family closely.', null],
    ['a brief by its example name and one heading', 'Instructions: export as Lastname_Poster.pdf and post it.', 'brief'],
    ['class notes with approved typefaces', 'TY 110 // Week 3 notes. Approved Typefaces: Garamond, Futura, Helvetica.', 'notes'],
    ['a class header with tools', 'DT 120 // Tools for the first week: InDesign and a ruler.', 'brief'],
    ['a letter', 'Dear Sam, thanks for lunch. See you on Friday // cheers', null],
    ['one heading alone', 'Instructions for the printer on the third floor.', null],
  ])('%s', (_n, text, kind) => {
    expect(recognise(text)).toBe(kind);
  });
});

describe('a file that belongs to another assignment', () => {
  const facts = (name: string, firstText?: string) => ({ name, facts: { name, size: 10, kind: 'pdf' as const, firstText }, recognised: firstText ? recognise(firstText) ?? undefined : undefined });
  it.each([
    ['named for this assignment', facts('García_Anatomy.pdf'), null],
    ['named for another one', facts('García_Poster.pdf'), 'poster'],
    ['a picture named for another one', facts('Łukasz_Expressive_2.jpg'), 'expressive'],
    ['named for none', facts('notes.pdf'), null],
    ['a brief naming another assignment', facts('brief.pdf', 'Poster. Deliverables: one poster. Due Date: May 3.'), 'poster'],
    ['a brief naming this one too', facts('brief.pdf', 'Anatomy, then Poster. Deliverables: one poster. Due Date: May 3.'), null],
    ['a text naming another one that is no brief', facts('letter.pdf', 'I liked the Poster talk.'), null],
  ])('%s', (_n, file, owner) => {
    expect(belongsElsewhere(file, anatomy, [anatomy, poster, expressive])?.id ?? null).toBe(owner);
  });
});

describe('files attached to a question', () => {
  it('pasted text is kept as a file of its own, the first 12,000 characters', () => {
    const short = pastedText('Due Date: Friday. Deliverables: a zine. '.repeat(9));
    expect(short.name).toBe('Pasted text');
    expect(short.summary).toBe('360 characters');
    expect(short.recognised).toBe('brief');
    const long = pastedText('x'.repeat(15_000));
    expect(long.summary).toBe('15,000 characters, the first 12,000 kept');
    expect(long.text).toHaveLength(12_000);
  });

  it('reads a PDF brief through the shared reader: pages, size, first text and what it is', async () => {
    const path = cairoPdf('brief.pdf', [
      { widthPt: 612, heightPt: 792, text: 'Poster project\nDeliverables: one poster\nDue Date: May 3' },
      { widthPt: 612, heightPt: 792, text: 'Submission Directions: post the PDF.' },
    ]);
    const file = new File([bytesOf(path).slice()], 'brief.pdf', { type: 'application/pdf' });
    const read = await readAttached(file, new AbortController().signal);
    expect(read.facts).toMatchObject({ name: 'brief.pdf', kind: 'pdf', pages: 2 });
    expect(read.summary).toMatch(/^PDF · 2 pages · 8\.5 x 11 in · \d+ KB$/);
    expect(read.facts.firstText).toContain('Due Date: May 3');
    expect(read.text).toContain('Submission Directions');
    expect(read.recognised).toBe('brief');
  });

  it('reads a Word brief for its text, and says what it is', async () => {
    const zip = new JSZip();
    zip.file('[Content_Types].xml', '<Types/>');
    zip.file('word/document.xml', '<w:document xmlns:w="w"><w:body><w:p><w:r><w:t>Deliverables: a zine.</w:t></w:r></w:p><w:p><w:r><w:t>Due Date: June 1.</w:t></w:r></w:p></w:body></w:document>');
    const bytes = await zip.generateAsync({ type: 'uint8array' });
    const read = await readAttached(new File([bytes.slice()], 'zine.docx'), new AbortController().signal);
    expect(read.text).toMatch(/Deliverables: a zine\.\s+Due Date: June 1\./);
    expect(read.summary).toMatch(/^Word document · \d+ characters · 1 KB$/);
    expect(read.recognised).toBe('brief');
  });

  it('an empty file is attached with what was found, never a throw', async () => {
    const read = await readAttached(new File([], 'empty.pdf'), new AbortController().signal);
    expect(read.summary).toBe('empty file · 0 bytes');
    expect(read.text).toBeUndefined();
  });

  it('keeps the last three, and skips stored entries that do not read', () => {
    const files = ['a', 'b', 'c', 'd'].map((n) => ({ ...pastedText(`${n} `.repeat(10)), name: n }));
    expect(saveFiles('anatomy', files.slice(-3))).toBe(true);
    const stored = JSON.parse(localStorage.getItem(filesKey('anatomy'))!);
    localStorage.setItem(filesKey('anatomy'), JSON.stringify([{ id: 7 }, ...stored]));
    expect(loadFiles('anatomy').map((f) => f.name)).toEqual(['b', 'c', 'd']);
  });
});

const student = (text: string, at: string): Turn => ({ id: `you-${at}`, role: 'student', text, at, step: 0 });
const reply = (at: string, image?: string): Turn => ({
  id: `reply-${at}`, role: 'reply', at, model: 'm', complete: true,
  guide: { text: '1. Click', status: 'done' }, mentor: { text: 'Because', status: 'done' },
  marked: image ? { image, marks: [], status: 'done' } : undefined,
});

describe('the archive of conversations', () => {
  const at = (n: number) => new Date(Date.UTC(2026, 0, 1, 0, n)).toISOString();
  const conversation = (n: number) => [student(`question ${n} ${'x'.repeat(200)}`, at(n)), reply(at(n), 'data:image/jpeg;base64,AAAA')];

  it('an archive entry holds the first question, the count, the place and no pictures', () => {
    expect(archivedOf([], [], { step: '', done: [] })).toBeNull();
    const entry = archivedOf([...conversation(1), student('again', at(2))], [{ name: 'brief.pdf' }], { step: 'Set up', done: ['A'] })!;
    expect(entry.id).toBe(`conv-${Date.parse(at(1))}`);
    expect(entry.first).toHaveLength(140);
    expect(entry.questions).toBe(2);
    expect(entry.lastAt).toBe(at(2));
    expect(entry.files).toEqual(['brief.pdf']);
    expect(entry.place).toEqual({ step: 'Set up', done: ['A'] });
    expect(JSON.stringify(entry.turns)).not.toContain('data:image');
  });

  it('newest first, at most ten, an entry with the same id replaced; opening swaps', () => {
    let list: Archived[] = [];
    for (let n = 1; n <= 12; n++) list = withArchived(list, archivedOf(conversation(n), [], { step: '', done: [] }));
    expect(list).toHaveLength(10);
    expect(list[0].first).toMatch(/^question 12/);
    expect(list.at(-1)!.first).toMatch(/^question 3/);
    list = withArchived(list, archivedOf([...conversation(12), student('more', at(40))], [], { step: '', done: [] }));
    expect(list).toHaveLength(10);
    expect(list[0].questions).toBe(2);

    const current = archivedOf(conversation(50), [], { step: '', done: [] });
    const { opened, list: after } = swapIn(list, list[4].id, current);
    expect(opened?.first).toBe(list[4].first);
    expect(after.map((a) => a.id)).not.toContain(list[4].id);
    expect(after[0]).toBe(current);
    expect(swapIn(list, 'conv-none', current).opened).toBeNull();

    expect(saveArchive('anatomy', after)).toBe(true);
    const raw = JSON.parse(localStorage.getItem(archiveKey('anatomy'))!);
    localStorage.setItem(archiveKey('anatomy'), JSON.stringify([{ id: 'conv-bad', turns: 'no' }, ...raw]));
    expect(loadArchive('anatomy').map((a) => a.id)).toEqual(after.map((a) => a.id));
  });
});

describe('marking a screenshot', () => {
  it.each([
    ['1. Choose File > Place.', true],
    ['Intro\n2) Drag the frame', true],
    ['**1.** Open the Pages panel', false],
    ['In 2024. we', false],
    ['Step 3 of 7: no list here', false],
    ['  12. Twelve', true],
    ['123. too many digits', false],
  ])('%j has a numbered line: %s', (guide, yes) => {
    expect(hasNumberedLine(guide)).toBe(yes);
  });

  it('reads at most three marks inside the picture', () => {
    const read = marksFrom({ marks: [{ n: 1, x: 0.2, y: 1.4, label: 'Margins' }, { x: 'a', y: 0 }, { n: 2, x: -1, y: 0.5, label: 'L'.repeat(90) }, { n: 3, x: 0.5, y: 0.5 }, { n: 4, x: 0.1, y: 0.1 }], note: 'Here.' })!;
    expect(read.marks).toEqual([
      { n: 1, x: 0.2, y: 1, label: 'Margins' },
      { n: 2, x: 0, y: 0.5, label: 'L'.repeat(60) },
      { n: 3, x: 0.5, y: 0.5, label: '' },
    ]);
    expect(marksFrom({ note: 'no marks list' })).toBeNull();
    expect([0, 1, 3].map(markedStatus)).toEqual(['Nothing was marked on your picture.', 'Your picture is marked in 1 place.', 'Your picture is marked in 3 places.']);
  });

  it('the switch is stored as "off" only while off', () => {
    expect(markingOn()).toBe(true);
    setMarking(false);
    expect(localStorage.getItem(MARK_KEY)).toBe('off');
    expect(markingOn()).toBe(false);
    setMarking(true);
    expect(localStorage.getItem(MARK_KEY)).toBeNull();
  });
});

describe('a file checked again, against the last one', () => {
  const run = (...results: CheckResult[]) => results.map((result, i) => ({ id: ['type', 'name', 'pages', 'size'][i], result }));
  it.each([
    ['pages fixed, name still not met, size worse', run('met', 'not_met', 'not_met', 'met'), run('met', 'not_met', 'met', 'your_call'), [undefined, 'still', 'fixed', 'worse']],
    ["can't check never compares", run('cant_check', 'met'), run('met', 'cant_check'), [undefined, undefined]],
    ['nothing before', null, run('not_met'), [undefined]],
  ] as const)('%s', (_n, before, now, changes) => {
    expect(changesAgainst(now, before)).toEqual(changes);
  });

  it('stores the comparison with the report, and reads it back', () => {
    const check = (id: string, result: CheckResult) => ({ id, label: id, result, detail: '', why: '' });
    const earlier = { name: 'Lee_4.pdf', at: '', summary: 'PDF · 4 pages', verdict: 'not_met' as const, checks: [check('pdf-pages', 'not_met'), check('file-name', 'not_met')] };
    const later = comparedWith({ ...earlier, name: 'Lee_6.pdf', verdict: 'met', checks: [check('pdf-pages', 'met'), check('file-name', 'not_met')] }, earlier);
    expect(later.comparedWith).toBe('Lee_4.pdf');
    expect(later.changes).toEqual({ 'pdf-pages': 'fixed', 'file-name': 'still' });
    expect(comparedWith(earlier, undefined)).toBe(earlier);
    saveReports('hierarchy', [later, earlier]);
    expect(loadReports('hierarchy')[0].changes).toEqual({ 'pdf-pages': 'fixed', 'file-name': 'still' });
  });
});

describe('reading an answer aloud', () => {
  it('reads the done voices, the guide first, without markdown marks', () => {
    const answer = {
      id: 'reply-1', role: 'reply', at: '', model: 'm', complete: true,
      guide: { text: '**Step 2 of 7** Open the Pages panel. Then add a page.', status: 'done' },
      mentor: { text: 'Cut off mid', status: 'failed' },
    } as const;
    expect(sentencesOf(answer)).toEqual(['Step 2 of 7 Open the Pages panel.', 'Then add a page.']);
    expect(sentencesOf({ ...answer, mentor: { text: 'Pages make the rhythm.', status: 'done' } }).at(-1)).toBe('Pages make the rhythm.');
  });
});
