// A library face read in the glyph editor (in a worker, from the uploaded bytes): its measurement,
// its licence, the dials set from it; the assistant answers through the real engine and its chip
// says who answered; a changed copy exports under the licence's names with the face's kerning,
// judged by ots-sanitize, fontTools and HarfBuzz. A starting typeface the library holds is picked
// from the editor; every letter is drawn from the dials at once; short commands act on the
// selected strokes without the engine.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { hbKerning } from '../judges/hbKerning.mjs';
import { canvasBox, drawWithMouse, until } from './glyphPage.mjs';
import { openBareFrame } from './page.mjs';
import { engineKey } from './visionPage.mjs';

const FACE = '/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf';
const JUDGE = new URL('../../web/kit/fixtures/judge.py', import.meta.url).pathname;
const judge = (...args) => JSON.parse(execFileSync('/usr/bin/python3', [JUDGE, ...args], { encoding: 'utf8' }));

/**
 * A fresh page whose library holds one uploaded face (named after its file), with the craft rules
 * answering whatever model key earlier tests saved; `pick` picks it before the editor opens.
 */
async function openWithFace(t, file, name, { pick }) {
  await engineKey('');
  const { page, errors } = await openBareFrame(t, { skipAccess: false });
  await page.getByLabel('upload font files').setInputFiles([{ name, mimeType: name.endsWith('.otf') ? 'font/otf' : 'font/ttf', buffer: readFileSync(file) }]);
  if (pick) {
    await page.keyboard.press('/');
    const drawer = page.getByLabel('Library', { exact: true });
    await drawer.getByRole('searchbox').fill(pick);
    await page.waitForFunction(() => document.querySelectorAll('.font-row').length === 1);
    await drawer.locator('.font-row-pick').first().click();
  }
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: 'glyphs' }).click();
  const editor = page.getByRole('dialog', { name: 'Glyph editor' });
  await editor.waitFor();
  return { page, errors, editor };
}

test('a bound face is read, seeds the dials, and the assistant answers', { skip: !existsSync(FACE) && 'fonts-liberation2 is not installed' }, async (t) => {
  const { page, errors, editor } = await openWithFace(t, FACE, 'LiberationSerif-Regular.ttf', { pick: 'Liberation' });

  // The bound face is read on opening; a new design takes its measured dials.
  const panel = editor.getByLabel('typeface reading');
  await editor.locator('.glyph-typeface[data-reading="ready"]').waitFor({ timeout: 60_000 });
  const summary = await panel.locator('.glyph-typeface-summary').textContent();
  assert.match(summary, /^Measured from its outlines: x-height 70% of the capitals, stems \d+\.\d% of the em, thick strokes 2\.\d times the thin, bracketed serifs\.$/);
  assert.match(await panel.locator('.glyph-licence summary').textContent(), /licence · ofl · a changed copy may be exported/);
  await page.waitForFunction(() => document.querySelector('select[aria-label="terminal"]').value === 'serif');
  const changed = panel.getByLabel('changed from');
  assert.equal(await changed.locator('p').nth(1).textContent(), 'nothing yet · every letter is as its designer drew it');
  const seeded = Number(await editor.getByLabel('weight', { exact: true }).inputValue());
  // The dials a typeface fixes say so.
  assert.match(await editor.locator('label.glyph-dial[data-fixed]').first().getAttribute('title'), /drawn into|pen the typeface|Serifs or their absence/);

  // Risks already there when the letters are first measured are not announced; only later ones are.
  // The first measurement must be in before the dials move, or the bolder face would be its baseline.
  await editor.getByLabel('legibility').locator('ul.glyph-findings').waitFor({ timeout: 30_000 });
  const assistant = editor.getByLabel('assistant');
  await assistant.getByTestId('assistant-chip').filter({ hasNotText: 'checking…' }).waitFor();
  await assistant.getByLabel('tell the assistant').fill('much bolder');
  await assistant.getByRole('button', { name: 'send' }).click();
  await page.waitForFunction((w) => Number(document.querySelector('input[aria-label="weight"]').value) > w, seeded);
  // After the full pass the chip names who answered the turn, not the service status.
  await page.waitForFunction(() => document.querySelector('[data-testid="assistant-chip"]').textContent === 'craft rules');
  await changed.locator('.glyph-chip').first().waitFor();
  assert.match(await changed.locator('.glyph-chip').first().textContent(), /^weight \d+\.\d% em → \d+\.\d% em$/);
  assert.match(await changed.locator('.glyph-changed-weight').textContent(), /has no weight axis, so this weight is grown from its letters/);

  // "much bolder" closes the counters: the legibility report says so in the conversation, once.
  const legibility = editor.getByLabel('legibility');
  await legibility.locator('.glyph-finding.is-risk[data-id="counter"]').waitFor({ timeout: 30_000 });
  const closing = /^coach · For body text at 10 pt: The white inside the n is now narrower than its stem/;
  const saidClosing = async () => (await assistant.locator('.glyph-turn.is-assistant').allTextContents()).filter((t) => closing.test(t)).length;
  await page.waitForFunction(() => [...document.querySelectorAll('.glyph-turn')].some((t) => t.textContent.includes('The white inside the n')));

  await panel.getByRole('button', { name: /^back to .* as drawn$/ }).click();
  await page.waitForFunction((w) => Number(document.querySelector('input[aria-label="weight"]').value) === w, seeded);
  const said = await assistant.locator('.glyph-turn.is-assistant').allTextContents();
  assert.match(said[0], /^coach · Starting from LiberationSerif-Regular's own letters\. The dials edit them: /);
  assert.match(said[1], /^coach · Measured from its outlines: /);
  assert.match(said[2], /^craft rules · /);
  assert.equal(said.at(-1), 'coach · Back to LiberationSerif-Regular as drawn: every dial where the typeface reads.');
  assert.equal(await saidClosing(), 1);

  // Back at the face as drawn the risk is gone; a heavier weight brings it back and it is said again, then not for a nudge.
  await legibility.locator('.glyph-finding[data-id="counter"]').waitFor({ state: 'detached', timeout: 30_000 });
  await editor.getByLabel('weight', { exact: true }).fill('0.24');
  await legibility.locator('.glyph-finding.is-risk[data-id="counter"]').waitFor({ timeout: 30_000 });
  await page.waitForFunction((n) => [...document.querySelectorAll('.glyph-turn')].filter((t) => t.textContent.includes('The white inside the n')).length > n, 1);
  await editor.getByLabel('weight', { exact: true }).fill('0.23');
  await page.waitForTimeout(1200);
  assert.equal(await saidClosing(), 2);

  // A sign: the report speaks of capital height and the letters' proportions.
  await legibility.getByLabel('legibility for').selectOption('sign');
  await legibility.locator('.glyph-finding[data-id="sign-height"]').waitFor();
  assert.match(await legibility.locator('.glyph-finding[data-id="sign-stroke"]').textContent(), /The I's stroke is \d+% of its height/);

  // The heavier copy exports under the licence's names, with the face's own kerning.
  await editor.getByLabel('typeface name').fill('Liberty Serif');
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 90_000 }), editor.getByRole('button', { name: '↗ ttf' }).click()]);
  await editor.getByText(/^✓ saved · \d+ glyphs/).waitFor({ timeout: 90_000 });
  const dir = mkdtempSync(join(tmpdir(), 'bound-export-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const path = join(dir, download.suggestedFilename());
  await download.saveAs(path);
  const ots = spawnSync('ots-sanitize', [path, '/dev/null'], { encoding: 'utf8' });
  assert.equal(ots.status, 0, ots.stdout + ots.stderr);
  const check = judge('check', path);
  assert.ok(check.wholeFileChecksumOk);
  assert.equal(check.freetype.failedGlyphs, 0);
  const names = Object.fromEntries(check.names.filter((n) => n.platform === 3).map((n) => [n.id, n.text]));
  assert.equal(names[16] ?? names[1], 'Liberty Serif');
  assert.match(names[0], /Red Hat, Inc\. Changed in Typestead from LiberationSerif-Regular\.$/);
  assert.match(names[13], /SIL Open Font License/);
  // The face's own pairs came with its letters, as HarfBuzz shapes them.
  assert.ok(judge('tables', path).gposPairs > 50);
  assert.ok(hbKerning(path, 'Ta') < -0.02);
  assert.deepEqual(errors, []);
});

const GARAMOND = '/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf';

test('start from a typeface in the library; every letter from the dials; short commands act on the selected strokes', { skip: !existsSync(GARAMOND) && 'fonts-ebgaramond is not installed' }, async (t) => {
  const { page, errors, editor } = await openWithFace(t, GARAMOND, 'EB Garamond.otf', { pick: null });
  const assistant = editor.getByLabel('assistant');
  const said = () => assistant.locator('.glyph-turn.is-assistant').allTextContents();
  await page.waitForFunction(() => document.querySelector('.glyph-turn')?.textContent.includes('under "start from" below'));

  // From scratch, the typeface the library holds is offered with its note; picking it binds the editor.
  const startFrom = editor.getByLabel('start from');
  assert.deepEqual(await startFrom.getByRole('button').allTextContents(), ['eb garamond']);
  assert.match(await startFrom.getByRole('button').getAttribute('title'), /Garamont/);
  await startFrom.getByRole('button', { name: 'eb garamond' }).click();
  await editor.getByText('typestead · glyph editor · EB Garamond').waitFor();
  await editor.locator('.glyph-typeface[data-reading="ready"]').waitFor({ timeout: 60_000 });
  assert.equal(await startFrom.getByRole('button', { name: 'eb garamond' }).getAttribute('aria-pressed'), 'true');
  assert.match((await said())[0], /^coach · Starting from EB Garamond's own letters\./);

  // Every letter at once: the assistant says how many, and the usage log has the count.
  await editor.getByRole('button', { name: 'draw every letter from these dials' }).click();
  await page.waitForFunction(() => [...document.querySelectorAll('.glyph-turn')].some((t) => t.textContent.includes('from these dials.')));
  const drew = (await said()).find((s) => s.includes('from these dials.'));
  const [, n, total] = /^coach · Drew (\d+) of (\d+) letters from these dials\. Every letter shares the same DNA, so the alphabet has one rhythm\. Open the alphabet to read the line, then export the TTF when it feels right\.$/.exec(drew) ?? [];
  assert.ok(n && n === total, drew);
  const logged = await page.evaluate(() => JSON.parse(localStorage.getItem('typestead.telemetry.actions')).filter((a) => a.kind === 'glyph-family-generate'));
  assert.deepEqual(logged.map((a) => a.detail), [n]);

  // Short commands on selected strokes are read here, without a request to the engine.
  const posted = [];
  page.on('request', (r) => r.method() === 'POST' && r.url().includes('/api/glyph-design') && posted.push(r.url()));
  const overrides = () => page.evaluate(() => JSON.parse(localStorage.getItem('typestead.glyph-overrides.upload:EB Garamond.otf') ?? '{}'));
  const band = async () => {
    const box = await canvasBox(page);
    const [from, to] = [box.at(0.02, 0.02), box.at(0.98, 0.98)];
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 5 });
    await page.mouse.up();
  };
  // The reply to a command is the first assistant turn after the student's own; a coach note on
  // the letter just drawn may come in before the command is sent.
  const tell = async (text) => {
    const before = await assistant.locator('.glyph-turn').count();
    await assistant.getByLabel('tell the assistant').fill(text);
    await assistant.getByRole('button', { name: 'send' }).click();
    const reply = await page.waitForFunction(
      ({ before, text }) => {
        const turns = [...document.querySelectorAll('.glyph-turn')].slice(before);
        const mine = turns.findIndex((t) => !t.classList.contains('is-assistant') && t.textContent.includes(text));
        return mine >= 0 && turns.slice(mine + 1).find((t) => t.classList.contains('is-assistant'))?.textContent;
      },
      { before, text },
    );
    return reply.jsonValue();
  };
  // The widest run of ink (black, or coral while selected) across the A's legs, in canvas pixels.
  const inkWidth = () =>
    page.evaluate(() => {
      const canvas = document.querySelector('canvas.sketch-canvas');
      const y = Math.round(canvas.height * 0.6);
      const { data } = canvas.getContext('2d').getImageData(0, y, canvas.width, 1);
      let best = 0;
      let run = 0;
      for (let i = 0; i < data.length; i += 4) {
        run = data[i + 1] < 150 && data[i + 3] > 200 ? run + 1 : 0;
        best = Math.max(best, run);
      }
      return best;
    });
  await band();
  const wide = await inkWidth();
  // Restoring strokes that carry no change says so and leaves nothing new to undo.
  const lastUndo = () => editor.locator('.glyph-undo button').first().getAttribute('title');
  const undoBefore = await lastUndo();
  assert.equal(await tell('restore it'), 'craft rules · Restored the letter to what the dials draw.');
  assert.equal(await lastUndo(), undoBefore);
  assert.equal(await tell('a bit thinner'), "craft rules · Made the letter 8% thinner. The rest of the letter keeps the dials' weight.");
  assert.deepEqual(await overrides(), { A: { 0: { widthScale: 0.925 } } });
  // The typeface's own outline is drawn thinner, not only labelled so.
  await until(async () => (await inkWidth()) <= wide - 2, `the A's stem thinner than ${wide} px`);
  assert.equal(await tell('put it back'), 'craft rules · Restored the letter to what the dials draw.');
  assert.deepEqual(await overrides(), {});

  // The student's own stroke: 7.5 % thinner, named as theirs.
  await editor.getByRole('button', { name: 'by hand' }).click();
  await editor.getByRole('button', { name: 'n', exact: true }).click();
  await editor.getByRole('button', { name: 'from the dials · start blank' }).click();
  const box = await canvasBox(page);
  await drawWithMouse(page, box, [[0.35, 0.45], [0.35, 0.78]]);
  const handN = () => page.evaluate(() => JSON.parse(localStorage.getItem('typestead.glyph-strokes.upload:EB Garamond.otf') ?? '{}').n ?? []);
  await until(async () => (await handN()).length === 1, 'one stroke');
  const [drawn] = await handN();
  await editor.getByRole('button', { name: 'select (V)' }).click();
  await band();
  assert.equal(await tell('a bit thinner'), 'craft rules · Made the selected strokes 8% thinner.');
  await until(async () => Math.abs((await handN())[0].size - drawn.size * 0.925) < 1e-9, 'the stroke 7.5 % thinner');
  assert.equal(await tell('drop it'), 'craft rules · Moved the selected strokes down 2% of the em.');
  await until(async () => Math.abs((await handN())[0].points[0].y - drawn.points[0].y - 0.02) < 1e-9, 'the stroke 2 % lower');

  // Turned into points the stroke has no pen: thinner and heavier move the edges of its outline.
  await editor.getByRole('button', { name: 'points', exact: true }).click();
  await editor.getByRole('button', { name: 'turn n into points' }).click();
  await until(async () => (await handN())[0]?.outline?.length > 0, 'the n as an outline');
  await editor.getByRole('button', { name: 'by hand' }).click();
  await band();
  // The outline's width across: the stroke is upright, so this is its stem.
  const across = async () => {
    const xs = (await handN())[0].outline.flat().map((n) => n.x);
    return Math.max(...xs) - Math.min(...xs);
  };
  const stem = await across();
  assert.equal(await tell('much thinner'), 'craft rules · Made the selected strokes 30% thinner.');
  await until(async () => Math.abs((await across()) / stem - 0.7) < 0.05, 'the outline 30 % thinner');
  assert.equal(await tell('much heavier'), 'craft rules · Made the selected strokes 30% thicker.');
  await until(async () => Math.abs((await across()) / stem - 0.7 * 1.3) < 0.05, 'the outline 30 % heavier again');
  const [pointsN] = await handN();
  assert.equal(pointsN.size, 0);
  assert.deepEqual(pointsN.points, []);
  assert.deepEqual(posted, []);
  // Words that are not a command go to the engine, about the selection.
  await tell('make it feel warmer');
  await until(() => posted.length > 0, 'the words sent to the engine');
  assert.deepEqual(errors, []);
});
