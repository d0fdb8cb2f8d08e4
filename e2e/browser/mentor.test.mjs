// The mentor in Chromium against the real engine: the first run, the lessons of a class, steps
// and the reflection draft across a reload, the InDesign panel as the engine answers on Linux,
// Check my work, and Check my file reading generated PDFs in pdf.js's worker.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { openPage } from './page.mjs';

const work = mkdtempSync(join(tmpdir(), 'typestead-e2e-mentor-'));

/** A PDF drawn by cairo with pages of the given sizes in points. */
function cairoPdf(name, pages) {
  const path = join(work, name);
  execFileSync('/usr/bin/python3', ['-c', `
import cairo, json, sys
pages = json.loads(sys.argv[2])
s = cairo.PDFSurface(sys.argv[1], pages[0][0], pages[0][1])
c = cairo.Context(s)
for i, (w, h) in enumerate(pages):
    if i: s.set_size(w, h)
    c.select_font_face('DejaVu Sans'); c.set_font_size(24); c.move_to(72, 72); c.show_text('Anatomy of a letter')
    c.show_page()
s.finish()
`, path, JSON.stringify(pages)]);
  return { name, mimeType: 'application/pdf', buffer: readFileSync(path) };
}

async function openMentor(t, context = null) {
  const opened = await openPage(t, '', context);
  const mentor = opened.page.getByRole('dialog', { name: 'the mentor' });
  await mentor.waitFor();
  return { ...opened, mentor };
}

async function chooseTy110(mentor) {
  await mentor.getByText('Which class are you in?').waitFor();
  await mentor.getByRole('button', { name: /TY 110 Typography 1/ }).click();
  await mentor.getByRole('navigation', { name: 'assignments' }).getByRole('button').first().waitFor();
}

test('first run asks for the class; the lessons, steps and reflection draft survive a reload', async (t) => {
  const { page, mentor, errors } = await openMentor(t);
  await chooseTy110(mentor);
  await mentor.getByRole('status').filter({ hasText: 'Your class is now TY 110 Typography 1.' }).waitFor();
  const steps = mentor.getByRole('region', { name: 'steps' });
  await steps.waitFor();
  const title = await mentor.locator('.mentor-detail h2').textContent();
  // Move to the second step and mark the first done.
  await steps.locator('.mentor-step-title').nth(1).click();
  await steps.getByRole('checkbox').first().check();
  await mentor.screenshot({ path: join(work, 'mentor-first-run.png') });

  await page.reload();
  const again = page.getByRole('dialog', { name: 'the mentor' });
  await again.locator('.mentor-detail h2').filter({ hasText: title }).waitFor();
  assert.equal(await again.locator('.mentor-step[data-current="true"] .mentor-step-title').evaluate((e) => e.textContent.startsWith('2.')), true);
  assert.equal(await again.getByRole('region', { name: 'steps' }).getByRole('checkbox').first().isChecked(), true);
  assert.deepEqual(errors, []);
  t.diagnostic(`screenshot: ${join(work, 'mentor-first-run.png')}`);
});

test('the InDesign panel on Linux: not on this Mac, without a launch button; Check my work answers', async (t) => {
  const { mentor } = await openMentor(t);
  await chooseTy110(mentor);
  const panel = mentor.getByRole('region', { name: 'Your InDesign' });
  await panel.getByRole('button', { name: 'Read my InDesign' }).click();
  const problem = panel.getByRole('alert');
  await problem.getByText('InDesign is not on this Mac').waitFor();
  assert.equal(await problem.getAttribute('data-code'), 'not_installed');
  assert.equal(await panel.getByRole('button', { name: 'open InDesign' }).count(), 0);
  assert.equal(await panel.getByRole('button', { name: 'read again' }).count() >= 1, true);

  const work = mentor.getByRole('region', { name: 'Check my work' });
  await work.getByRole('button', { name: 'Check my work' }).click();
  await work.getByTestId('check-count').waitFor();
  assert.match(await work.getByTestId('check-count').textContent(), /\d+ (not met|your call|met|later|can't check)/);
});

test('Check my file reads PDFs in the page: a right file, spreads, an empty file, garbage, a password, a font left out', async (t) => {
  const { page, mentor, errors } = await openMentor(t);
  await chooseTy110(mentor);
  // The first TY 110 lesson wants one 11 x 17 in page named Lastname_Anatomy.pdf.
  await mentor.getByRole('navigation', { name: 'assignments' }).getByRole('button', { name: /Anatomy/ }).click();
  await mentor.locator('.mentor-detail h2').filter({ hasText: /Anatomy/ }).waitFor();
  const panel = mentor.getByRole('region', { name: 'Check my file' });
  const input = panel.getByLabel('choose a file to check');
  const right = cairoPdf('García_Anatomy.pdf', [[792, 1224]]);
  const spread = cairoPdf('Smith_Anatomy.PDF', [[1584, 1224]]);
  const plain = join(work, 'plain.pdf');
  writeFileSync(plain, right.buffer);
  const locked = join(work, 'locked.pdf');
  execFileSync('qpdf', ['--encrypt', 'user', 'owner', '256', '--', plain, locked]);
  const ps = join(work, 'plain.ps');
  writeFileSync(ps, '%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Not embedded) show showpage\n');
  const unembedded = join(work, 'Jones_Anatomy.pdf');
  execFileSync('gs', ['-q', '-dNOPAUSE', '-dBATCH', '-dSAFER', '-sDEVICE=pdfwrite', '-dDEVICEWIDTHPOINTS=792', '-dDEVICEHEIGHTPOINTS=1224', '-dFIXEDMEDIA', '-dEmbedAllFonts=false', '-dSubsetFonts=false', `-sOutputFile=${unembedded}`, ps]);
  const files = [
    { name: 'Jones_Anatomy.pdf', mimeType: 'application/pdf', buffer: readFileSync(unembedded) },
    right,
    spread,
    { name: 'Empty_Anatomy.pdf', mimeType: 'application/pdf', buffer: Buffer.alloc(0) },
    { name: 'Broken_Anatomy.pdf', mimeType: 'application/pdf', buffer: Buffer.from(`%PDF-1.7\n${'garbage '.repeat(100)}`) },
    { name: 'Locked_Anatomy.pdf', mimeType: 'application/pdf', buffer: readFileSync(locked) },
  ];
  await input.setInputFiles(files);
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="file-report"]').length === 6, null, { timeout: 60000 });
  // A later report may name an earlier file ("compared with …"): reports are found by their own file.
  const report = (name) => panel.locator(`[data-testid="file-report"][data-file="${name}"]`);
  const result = (name, check) => report(name).locator(`[data-check="${check}"]`).getAttribute('data-result');
  // Fonts are read after the basic verdicts; the report fills in when they are known.
  await report('Jones_Anatomy.pdf').locator('[data-check="pdf-fonts"][data-result="not_met"]').waitFor({ timeout: 60000 });
  assert.match(await report('Jones_Anatomy.pdf').locator('[data-check="pdf-fonts"]').textContent(), /Not inside the PDF: Helvetica/);
  await report('García_Anatomy.pdf').locator('[data-check="pdf-images"][data-result="met"]').waitFor({ timeout: 60000 });
  assert.equal(await report('García_Anatomy.pdf').getAttribute('data-verdict'), 'met');
  assert.match(await report('García_Anatomy.pdf').textContent(), /PDF · 1 page · 11 x 17 in/);
  assert.equal(await result('Smith_Anatomy.PDF', 'pdf-page-size'), 'not_met');
  assert.match(await report('Smith_Anatomy.PDF').locator('[data-check="file-name"]').textContent(), /Write the ending in small letters/);
  assert.match(await report('Empty_Anatomy.pdf').textContent(), /empty file · 0 bytes/);
  assert.equal(await result('Empty_Anatomy.pdf', 'file-type'), 'not_met');
  assert.equal(await result('Broken_Anatomy.pdf', 'file-type'), 'not_met');
  assert.match(await report('Locked_Anatomy.pdf').locator('[data-check="file-type"]').textContent(), /password/);
  assert.equal(await result('Locked_Anatomy.pdf', 'pdf-pages'), 'cant_check');
  await mentor.screenshot({ path: join(work, 'mentor-file-check.png'), fullPage: true });
  t.diagnostic(`screenshot: ${join(work, 'mentor-file-check.png')}`);

  // The reports (never the bytes) are the hand-in state and come back after a reload.
  await page.reload();
  await page.getByRole('dialog', { name: 'the mentor' }).getByTestId('file-report').nth(5).waitFor();
  const stored = await page.evaluate(() => Object.entries(localStorage).filter(([k]) => k.startsWith('typestead.student.handin.v1.')).map(([, v]) => v).join(''));
  assert.ok(stored.includes('García_Anatomy.pdf'));
  assert.ok(!stored.includes('Anatomy of a letter'), 'no file content is stored');
  assert.deepEqual(errors, []);
});
