// The anatomy drill in the built page: every dot it shows sits on the letters' ink, or in the white
// a letter encloses, as the canvas really drew them, in both of the drill's faces.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage } from './page.mjs';

const LINES = ['baseline', 'cap line', 'meanline', 'x-height'];

/** Opacity of the canvas under each dot's centre, darkest of the 3×3 device pixels there. */
function inkUnderDots(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector('.anatomy-canvas');
    const ctx = canvas.getContext('2d');
    const ratio = canvas.width / canvas.clientWidth;
    return [...document.querySelectorAll('.anatomy-dot')].map((dot) => {
      const x = Math.round(parseFloat(dot.style.left) * ratio);
      const y = Math.round(parseFloat(dot.style.top) * ratio);
      const pixels = ctx.getImageData(x - 1, y - 1, 3, 3).data;
      let alpha = 0;
      for (let i = 3; i < pixels.length; i += 4) alpha = Math.max(alpha, pixels[i]);
      return { part: dot.dataset.part, alpha };
    });
  });
}

const SPACES = new Set(['counter', 'eye']);

test('anatomy dots land on ink, or inside counters, in each face the drill draws', async (t) => {
  const { page, errors } = await openPage(t, '#/learn/anatomy');
  const dialog = page.getByRole('dialog', { name: 'Learn' });
  const seen = new Map();
  for (let drill = 0; drill < 8 && seen.size < 2; drill++) {
    if (drill) await page.reload();
    await dialog.waitFor();
    for (let round = 0; round < 10; round++) {
      await dialog.getByText(`round ${round + 1} / 10`).waitFor();
      // Both faces' letters are in before their dots are looked at.
      await page.evaluate(() => document.fonts.ready);
      const stage = dialog.locator('.anatomy-stage');
      const face = await stage.getAttribute('data-face');
      const question = await dialog.locator('.anatomy-round p').nth(1).textContent();
      const find = /^Find the (.+)\. Click its dot\.$/.exec(question);
      if (find) {
        const dots = await inkUnderDots(page);
        assert.ok(dots.length >= 10, `${face}: ${dots.length} dots`);
        for (const dot of dots) {
          if (SPACES.has(dot.part)) assert.ok(dot.alpha < 80, `${face}: the ${dot.part} dot is on ink (${dot.alpha})`);
          else assert.ok(dot.alpha > 200, `${face}: the ${dot.part} dot is off the ink (${dot.alpha})`);
        }
        seen.set(face, dots.map((d) => d.part));
        await stage.locator(`.anatomy-dot[data-part="${find[1]}"]`).click();
      } else {
        // A line, a marked dot or a description: try the choices until the drill says yes.
        const choices = dialog.locator('.anatomy-choices .eye-choice');
        for (let i = 0; i < (await choices.count()); i++) {
          await choices.nth(i).click();
          if (await dialog.getByText(/^Yes, the /).count()) break;
        }
        if (round < 4) assert.ok(LINES.includes((await dialog.getByText(/^Yes, the /).textContent()).match(/^Yes, the ([^.]+)\./)[1]));
      }
      await dialog.getByText(/^Yes, the /).waitFor();
      await dialog.getByRole('button', { name: 'next →' }).click();
    }
    await dialog.getByText(/^eye test/).waitFor();
  }
  // The serif face shows its serifs and its two-storey g's ear; the sans has neither.
  const [serif, sans] = [...seen.entries()].sort(([a], [b]) => (a.includes('Instrument') ? -1 : b.includes('Instrument') ? 1 : 0)).map(([, parts]) => parts);
  assert.ok(serif && sans, `find rounds were drawn in ${seen.size} of the two faces`);
  assert.ok(serif.includes('serif') && serif.includes('ear'), serif.join(' '));
  assert.ok(!sans.includes('serif') && !sans.includes('ear'), sans.join(' '));
  assert.deepEqual(errors, []);
});
