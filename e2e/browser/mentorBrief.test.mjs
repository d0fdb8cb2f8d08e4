// What goes with a question, in Chromium against the real engine and the fake model provider: a
// brief dropped on the conversation becomes a lesson of steps that survives a reload; a long paste
// goes as a file; a file named for another assignment holds the question; a screenshot is marked
// where the guide's numbered steps happen; earlier conversations are kept and swapped back.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { before, beforeEach, test } from 'node:test';
import { openPage } from './page.mjs';

const ENGINE = process.env.TYPESTEAD_E2E_ENGINE_URL;
const TOKEN = process.env.TYPESTEAD_E2E_ENGINE_TOKEN;
const PROVIDER = process.env.TYPESTEAD_E2E_PROVIDER_URL;
const KEY = 'sk-or-v1-0123456789abcdef0123456789abcdef';
const work = mkdtempSync(join(tmpdir(), 'typestead-e2e-brief-'));

async function post(url, body, headers = {}) {
  const res = await fetch(url, { method: 'POST', headers: { 'content-type': 'application/json', ...headers }, body: JSON.stringify(body) });
  assert.ok(res.ok, `${url} answered ${res.status}`);
  return res.json();
}
const script = (plans) => post(`${PROVIDER}/__fake/script`, { plans });
const chatBodies = async () =>
  (await (await fetch(`${PROVIDER}/__fake/requests`)).json()).requests
    .filter((r) => r.url.endsWith('/chat/completions'))
    .map((r) => (typeof r.body === 'string' ? JSON.parse(r.body) : r.body));
const asText = (body) => JSON.stringify(body.messages);
const when = (contains, plan) => ({ match: { contains }, ...plan });
const GUIDE = 'You are the guide';
const MENTOR = 'You are the mentor';
const PLANNER = 'You turn a design-class assignment brief';
const MARKER = 'Mark up to three places';

before(() => post(`${ENGINE}/api/settings/model-key`, { key: KEY }, { 'x-typestead-token': TOKEN }));
beforeEach(() => post(`${PROVIDER}/__fake/reset`, {}));

function python(code, ...args) {
  execFileSync('/usr/bin/python3', ['-c', code, ...args]);
}

/** A one-page PDF whose page holds the given lines, drawn by cairo. */
function briefPdf(name, lines) {
  const path = join(work, name);
  python(`
import cairo, json, sys
s = cairo.PDFSurface(sys.argv[1], 612, 792)
c = cairo.Context(s)
c.select_font_face('DejaVu Sans'); c.set_font_size(10)
for i, line in enumerate(json.loads(sys.argv[2])):
    c.move_to(54, 60 + 14 * i); c.show_text(line)
s.finish()
`, path, JSON.stringify(lines));
  return { name, type: 'application/pdf', bytes: [...readFileSync(path)] };
}

function screenshotPng(name) {
  const path = join(work, name);
  python(`
import cairo, sys
s = cairo.ImageSurface(cairo.FORMAT_RGB24, 1800, 1000)
c = cairo.Context(s); c.set_source_rgb(0.9, 0.9, 0.9); c.paint()
c.set_source_rgb(0.2, 0.2, 0.6); c.rectangle(0, 0, 1800, 60); c.fill()
s.write_to_png(sys.argv[1])
`, path);
  return { name, type: 'image/png', bytes: [...readFileSync(path)] };
}

/** Drops files on an element the way a file manager does: a drop event carrying the files. */
async function drop(page, testId, files) {
  const transfer = await page.evaluateHandle((list) => {
    const dt = new DataTransfer();
    for (const f of list) dt.items.add(new File([Uint8Array.from(f.bytes)], f.name, { type: f.type }));
    return dt;
  }, files);
  await page.getByTestId(testId).dispatchEvent('drop', { dataTransfer: transfer });
}

async function openMentor(t, classButton, context = null) {
  const opened = await openPage(t, '', context);
  const mentor = opened.page.getByRole('dialog', { name: 'the mentor' });
  if (classButton) await mentor.getByRole('button', { name: classButton }).click();
  await mentor.getByTestId('model-status').filter({ hasNotText: 'Checking models…' }).waitFor();
  return { ...opened, mentor };
}

async function ask(mentor, question, { held = false } = {}) {
  await mentor.getByLabel('your question').fill(question);
  await mentor.getByRole('button', { name: 'ask', exact: true }).click();
  // The question shows in the thread once it has gone (files are looked at first).
  if (!held) await mentor.locator('.mentor-turn-student').filter({ hasText: question }).waitFor();
}

/** Waits until the newest answer is complete: as many replies as questions, every voice done. */
const doneVoices = (page) =>
  page.waitForFunction(() => {
    const asked = document.querySelectorAll('.mentor-turn-student').length;
    const replies = document.querySelectorAll('[data-turn="reply"]').length;
    return asked > 0 && replies === asked && [...document.querySelectorAll('.mentor-voice')].every((v) => v.dataset.status === 'done');
  });

const BRIEF_LINES = [
  'DT 130 // Zine Project',
  'Description: a folded eight-page zine about a word you love.',
  'Purpose: practise hierarchy on a small page.',
  'Deliverables: one PDF, eight pages at 4.25 x 5.5 in.',
  'Due Date: Friday, May 3.',
  'Submission Directions: name it Lastname_Zine.pdf and post it to the class page.',
];
const PLAN = {
  title: 'Word Zine',
  facts: [{ label: 'Due', value: 'Friday, May 3' }, { label: 'Pages', value: '8 at 4.25 x 5.5 in' }],
  steps: [
    { title: 'Pick your word', why: 'One word gives the zine a spine.', everyday: 'Like a theme for a party.', how: ['Write ten words you love.', 'Circle one.'], check: 'You have one word.' },
    { title: 'Set up eight pages', why: 'The fold decides the page size.', everyday: '', how: ['Choose File > New > Document.', 'Set Number of Pages to 8.'], check: 'The Pages panel shows 8 pages.' },
    { title: 'Export the PDF', why: 'Your teacher opens a PDF.', everyday: '', how: ['Choose File > Export.'], check: 'The PDF has 8 pages.' },
  ],
};

test('a brief dropped on the conversation becomes steps that go with questions, survive a reload and can be cleared', async (t) => {
  await script([when(PLANNER, { text: JSON.stringify(PLAN), tokenChars: 50 })]);
  const { page, mentor, errors } = await openMentor(t, /Another class/);
  const list = mentor.getByRole('navigation', { name: 'assignments' });
  await list.getByRole('button', { name: /Your brief/ }).waitFor();
  await mentor.getByText("Drop your assignment's brief on the conversation (a PDF or a document). Typestead can then turn it into steps for you.").waitFor();

  await drop(page, 'conversation-drop', [briefPdf('zine-brief.pdf', BRIEF_LINES)]);
  const attached = mentor.getByTestId('attached-file');
  await attached.filter({ hasText: 'zine-brief.pdf' }).filter({ hasText: 'PDF · 1 page · 8.5 x 11 in' }).waitFor();
  const offer = mentor.getByTestId('plan-offer');
  await offer.getByText('Typestead can turn zine-brief.pdf into a lesson: steps with the why behind each one, then the guide and the mentor walk them with you.').waitFor();
  await offer.getByRole('button', { name: 'Turn this brief into steps' }).click();

  const note = 'Built by Typestead from zine-brief.pdf: 3 steps, below. The guide walks them with you and the mentor explains why. Your brief wins if a step and the brief disagree.';
  await mentor.getByTestId('plan-note').filter({ hasText: note }).waitFor();
  const steps = mentor.getByRole('region', { name: 'steps' });
  assert.deepEqual(await steps.locator('.mentor-step-title').allTextContents(), ['1. Pick your word', '2. Set up eight pages', '3. Export the PDF']);
  await list.getByRole('button', { name: /Word Zine/ }).waitFor();
  await mentor.getByRole('region', { name: 'brief' }).getByText('Friday, May 3 · your brief').waitFor();
  // The model read the brief the student dropped.
  const [planRequest] = await chatBodies();
  assert.match(asText(planRequest), /Lastname_Zine\.pdf/);
  assert.match(asText(planRequest), /zine-brief\.pdf/);

  await script([when(GUIDE, { text: '**Step 2 of 3** Set up eight pages\n1. Choose File > New > Document.' }), when(MENTOR, { text: 'The fold decides the size.' })]);
  await ask(mentor, 'What comes after picking my word?');
  await doneVoices(page);
  const guideRequest = (await chatBodies()).find((b) => asText(b).includes(GUIDE));
  assert.match(asText(guideRequest), /All steps: 1\. Pick your word \| 2\. Set up eight pages \| 3\. Export the PDF/);
  assert.match(asText(guideRequest), /zine-brief\.pdf: pdf, 1 pages/);
  assert.match(await mentor.locator('.mentor-step[data-current="true"] .mentor-step-title').textContent(), /^2\./);

  await page.reload();
  const again = page.getByRole('dialog', { name: 'the mentor' });
  await again.getByTestId('plan-note').filter({ hasText: note }).waitFor();
  assert.match(await again.locator('.mentor-step[data-current="true"] .mentor-step-title').textContent(), /^2\./);
  await again.getByText('What comes after picking my word?').waitFor();

  await again.getByRole('button', { name: 'clear these steps' }).click();
  await again.getByText("Drop your assignment's brief on the conversation (a PDF or a document). Typestead can then turn it into steps for you.").waitFor();
  assert.equal(await again.getByRole('region', { name: 'steps' }).count(), 0);
  await again.getByRole('navigation', { name: 'assignments' }).getByRole('button', { name: /Your brief/ }).waitFor();
  assert.deepEqual(errors, []);
});

test('a long paste goes with the question as "Pasted text"; a failed build says so', async (t) => {
  await script([when(PLANNER, { status: 502, message: 'The provider is down for a moment.' })]);
  const { page, mentor } = await openMentor(t, /Another class/);
  const pasted = `${BRIEF_LINES.join('\n')}\n${'Bring your sketches on Monday. '.repeat(30)}`;
  const box = mentor.getByLabel('your question');
  await box.focus();
  await box.evaluate((el, text) => {
    const dt = new DataTransfer();
    dt.setData('text/plain', text);
    el.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
  }, pasted);
  await mentor.getByTestId('attached-file').filter({ hasText: `Pasted text ${pasted.length.toLocaleString('en-US')} characters` }).waitFor();
  assert.equal(await box.inputValue(), '', 'the paste went with the question, not into it');

  await mentor.getByRole('button', { name: 'Turn this brief into steps' }).click();
  await mentor.getByTestId('plan-offer').getByRole('alert').filter({ hasText: 'The provider is down for a moment.' }).waitFor();
  assert.equal(await mentor.getByRole('navigation', { name: 'assignments' }).getByRole('button', { name: /Your brief/ }).count(), 1, 'no lesson was made');

  await script([when(GUIDE, { text: 'Start with the word.' }), when(MENTOR, { text: 'A word is a spine.' })]);
  await ask(mentor, 'Where do I start?');
  await doneVoices(page);
  const guideRequest = (await chatBodies()).find((b) => asText(b).includes(GUIDE));
  assert.match(asText(guideRequest), /Pasted text: other/);
  assert.match(asText(guideRequest), /Bring your sketches on Monday/);
  await mentor.getByTestId('attached-file').filter({ hasText: 'sent' }).waitFor();
  await mentor.getByText('with Pasted text').waitFor();
});

test('a file named for another assignment holds the question until the student switches there', async (t) => {
  await script([when(GUIDE, { text: 'Check the page count first.' }), when(MENTOR, { text: 'Teachers sort by name.' })]);
  const { page, mentor } = await openMentor(t, /TY 110 Typography 1/);
  await mentor.getByRole('navigation', { name: 'assignments' }).getByRole('button', { name: /Letterform Anatomy/ }).click();
  await mentor.locator('.mentor-detail h2').filter({ hasText: 'Letterform Anatomy' }).waitFor();
  await drop(page, 'conversation-drop', [briefPdf('García_Poster.pdf', ['Typographic Event Poster', 'A poster for a campus event.'])]);
  await mentor.getByTestId('attached-file').filter({ hasText: 'García_Poster.pdf' }).waitFor();
  await ask(mentor, 'Is this ready to hand in?', { held: true });
  const held = mentor.getByTestId('held-question');
  await held.getByText('García_Poster.pdf looks like a file for Typographic Event Poster, not for Letterform Anatomy.', { exact: false }).waitFor();
  assert.equal((await chatBodies()).length, 0, 'nothing was asked while the question is held');
  assert.equal(await mentor.getByLabel('your question').inputValue(), 'Is this ready to hand in?');

  await held.getByRole('button', { name: 'switch to Typographic Event Poster' }).click();
  await mentor.locator('.mentor-detail h2').filter({ hasText: 'Typographic Event Poster' }).waitFor();
  await mentor.getByTestId('attached-file').filter({ hasText: 'García_Poster.pdf' }).waitFor();
  assert.equal(await mentor.getByLabel('your question').inputValue(), 'Is this ready to hand in?');
  await mentor.getByRole('button', { name: 'ask', exact: true }).click();
  await mentor.locator('.mentor-turn-student').filter({ hasText: 'Is this ready to hand in?' }).waitFor();
  await doneVoices(page);
  const guideRequest = (await chatBodies()).find((b) => asText(b).includes(GUIDE));
  assert.match(asText(guideRequest), /Assignment: Typographic Event Poster/);
  assert.match(asText(guideRequest), /García_Poster\.pdf: pdf, 1 pages/);
});

test('a screenshot is marked where the numbered steps happen, kept across a reload; with marking off it is not sent', async (t) => {
  await script([
    when(GUIDE, { text: '1. Choose File > Place.\n2. Click the page.' }),
    when(MENTOR, { text: 'Placing keeps the picture linked.' }),
    when(MARKER, { text: JSON.stringify({ marks: [{ n: 1, x: 0.02, y: 0.03, label: 'File menu' }, { n: 2, x: 0.5, y: 0.6, label: 'The page' }], note: 'Top left, then the page.' }) }),
  ]);
  const { page, mentor, errors } = await openMentor(t, /TY 110 Typography 1/);
  await mentor.getByRole('region', { name: 'steps' }).waitFor();
  await drop(page, 'conversation-drop', [screenshotPng('screen.png')]);
  await mentor.getByTestId('attached-picture').waitFor();
  await ask(mentor, 'Where is Place?');
  const marked = mentor.getByTestId('marked-picture');
  await marked.and(page.locator('[data-status="done"]')).waitFor();
  await mentor.getByRole('status').filter({ hasText: 'Your picture is marked in 2 places.' }).waitFor();
  assert.equal(await marked.getByTestId('mark').count(), 2);
  // The picture went to the guide at full size, and to the marker with the guide's words.
  const bodies = await chatBodies();
  const guideRequest = bodies.find((b) => asText(b).includes(GUIDE));
  assert.match(asText(guideRequest), /data:image\/jpeg;base64,/);
  const markRequest = bodies.find((b) => asText(b).includes(MARKER));
  assert.match(asText(markRequest), /1\. Choose File > Place\./);
  // The reply keeps a smaller copy, its longer side at most 1,200 px.
  const kept = await marked.locator('img').evaluate((img) => Math.max(img.naturalWidth, img.naturalHeight));
  assert.equal(kept, 1200);
  const first = await marked.getByTestId('mark').first().evaluate((m) => [m.style.left, m.style.top, m.textContent]);
  assert.deepEqual(first, ['2%', '3%', '1']);

  await page.reload();
  const again = page.getByRole('dialog', { name: 'the mentor' });
  await again.getByTestId('marked-picture').getByTestId('mark').nth(1).waitFor();

  await again.getByLabel('mark my screenshot').uncheck();
  await post(`${PROVIDER}/__fake/reset`, {});
  await script([when(GUIDE, { text: '1. Open the Links panel.' }), when(MENTOR, { text: 'Links show resolution.' })]);
  await drop(page, 'conversation-drop', [screenshotPng('screen2.png')]);
  await again.getByTestId('attached-picture').waitFor();
  await ask(again, 'And the links?');
  await doneVoices(page);
  const after = await chatBodies();
  assert.equal(after.length, 2, 'no marking request with marking off');
  assert.ok(after.every((b) => !asText(b).includes('data:image')));
  assert.equal(await page.evaluate(() => localStorage.getItem('typestead.student.mark-clicks.v1')), 'off');
  assert.deepEqual(errors, []);
});

test('a new conversation archives the current one; opening it again swaps them', async (t) => {
  const { page, mentor } = await openMentor(t, /TY 110 Typography 1/);
  await mentor.getByRole('region', { name: 'steps' }).waitFor();
  await script([when(GUIDE, { text: 'First guide.' }), when(MENTOR, { text: 'First mentor.' })]);
  await ask(mentor, 'My first question');
  await doneVoices(page);
  await mentor.getByRole('button', { name: 'new conversation' }).click();
  const asked = mentor.locator('.mentor-turn-student');
  assert.equal(await asked.count(), 0);
  const archive = mentor.getByTestId('archive');
  await archive.getByText('earlier conversations (1)').click();

  await script([when(GUIDE, { text: 'Second guide.' }), when(MENTOR, { text: 'Second mentor.' })]);
  await ask(mentor, 'My second question');
  await doneVoices(page);
  await archive.getByRole('button', { name: /My first question/ }).click();
  await mentor.getByLabel('the guide').filter({ hasText: 'First guide.' }).waitFor();
  assert.deepEqual(await asked.allTextContents(), ['My first question']);
  await archive.getByRole('button', { name: /My second question/ }).waitFor();

  await page.reload();
  const again = page.getByRole('dialog', { name: 'the mentor' });
  await again.getByLabel('the guide').filter({ hasText: 'First guide.' }).waitFor();
  await again.getByTestId('archive').getByText('earlier conversations (1)').waitFor();
});

/** A PDF of n letter-size pages, drawn by cairo. */
function pagesPdf(name, n) {
  const path = join(work, `${n}-${name}`);
  python(`
import cairo, sys
s = cairo.PDFSurface(sys.argv[1], 612, 792)
c = cairo.Context(s)
for i in range(int(sys.argv[2])):
    c.select_font_face('DejaVu Sans'); c.set_font_size(30); c.move_to(72, 100); c.show_text('Hierarchy %d' % (i + 1)); c.show_page()
s.finish()
`, path, String(n));
  return { name, mimeType: 'application/pdf', buffer: readFileSync(path) };
}

test('a file checked again is compared with the last one, across a reload; "ask about this" asks both voices with the verdict and the facts', async (t) => {
  await script([when(GUIDE, { text: 'Add two pages in the Pages panel.' }), when(MENTOR, { text: 'Six pages show the whole system.' })]);
  const { page, mentor } = await openMentor(t, /TY 110 Typography 1/);
  await mentor.getByRole('navigation', { name: 'assignments' }).getByRole('button', { name: /Typographic Hierarchy/ }).click();
  await mentor.locator('.mentor-detail h2').filter({ hasText: 'Typographic Hierarchy' }).waitFor();
  const panel = mentor.getByRole('region', { name: 'Check my file' });
  await panel.getByLabel('choose a file to check').setInputFiles(pagesPdf('Lee_Hierarchy.pdf', 4));
  const pagesRow = panel.getByTestId('file-report').first().locator('[data-check="pdf-pages"]');
  await pagesRow.and(page.locator('[data-result="not_met"]')).waitFor();
  await page.waitForFunction(() => !document.querySelector('[aria-label="Check my file"] [role="status"]'));
  // Nothing to compare with yet.
  assert.equal(await panel.locator('[data-change]').count(), 0);

  await pagesRow.getByRole('button', { name: 'ask about this' }).click();
  await mentor.locator('.mentor-turn-student').filter({ hasText: 'Lee_Hierarchy.pdf' }).waitFor();
  await doneVoices(page);
  const guideRequest = (await chatBodies()).find((b) => asText(b).includes(GUIDE));
  assert.match(asText(guideRequest), /is not met for Lee_Hierarchy\.pdf/);
  assert.match(asText(guideRequest), /This PDF has 4 pages\. The brief asks for 6/);
  assert.match(asText(guideRequest), /Lee_Hierarchy\.pdf: pdf, 4 pages/);

  await page.reload();
  const again = page.getByRole('dialog', { name: 'the mentor' });
  const panelAgain = again.getByRole('region', { name: 'Check my file' });
  await panelAgain.getByTestId('file-report').first().waitFor();
  await panelAgain.getByLabel('choose a file to check').setInputFiles(pagesPdf('Lee_Hierarchy.pdf', 6));
  const fixed = panelAgain.getByTestId('file-report').first().locator('[data-check="pdf-pages"]');
  await fixed.and(page.locator('[data-result="met"]')).waitFor();
  assert.equal(await fixed.locator('[data-change]').getAttribute('data-change'), 'fixed');
  assert.match(await panelAgain.getByTestId('file-report').first().textContent(), /compared with Lee_Hierarchy\.pdf/);
  // Checks met both times are not marked.
  assert.equal(await panelAgain.locator('[data-check="pdf-page-size"] [data-change]').count(), 0);

  await page.reload();
  await page.getByRole('dialog', { name: 'the mentor' }).locator('[data-check="pdf-pages"] [data-change="fixed"]').waitFor();
});
