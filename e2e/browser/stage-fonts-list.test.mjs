// The fonts list in Chromium: rows in the stand-in face until their own face has loaded, and a
// scroll that passes rows by before their turn loads no faces for them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchChromium } from './harness.mjs';
import { installFakeShell } from './fakeShell.mjs';
import { BASE } from './page.mjs';
import { NOTO_SERIF, openStage } from './stagePage.mjs';

/** Runs in the page: keeps every font family each row's name was set in, in order. */
function recordRowFamilies() {
  window.__rowFamilies = {};
  const note = (span) => {
    const seen = (window.__rowFamilies[span.textContent] ??= []);
    const family = span.style.fontFamily;
    // Whether a face registered under the row's font id was in the page's font set at that moment.
    const id = span.closest('[data-font-id]')?.dataset.fontId;
    const loaded = [...document.fonts].some((f) => f.family.replace(/^"|"$/g, '') === id && f.status === 'loaded');
    if (seen.at(-1)?.family !== family) seen.push({ family, loaded });
  };
  new MutationObserver((records) => {
    for (const r of records) {
      if (r.target instanceof HTMLElement && r.target.classList.contains('font-row-family')) note(r.target);
      for (const n of r.addedNodes) if (n instanceof HTMLElement) n.querySelectorAll('.font-row-family').forEach(note);
    }
  }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['style'] });
}

test('a row shows the stand-in face until its own has joined the page, then that face by its id; a face that cannot load keeps the name it is known by', async (t) => {
  const { page, errors } = await openStage(t, { initScripts: [recordRowFamilies] });
  await page.keyboard.press('/');
  const row = (family) => page.locator('.font-row-family', { hasText: family });
  await page.waitForFunction(() => ['Inter', 'Noto Serif', 'Brokenface Zz'].every((f) => (window.__rowFamilies[f]?.length ?? 0) >= 2));
  const seen = await page.evaluate(() => window.__rowFamilies);
  assert.deepEqual(seen['Noto Serif'], [
    { family: 'serif', loaded: false },
    { family: `"${NOTO_SERIF}#0", serif`, loaded: true },
  ]);
  assert.equal(seen.Inter.at(-1).loaded, true);
  assert.deepEqual(seen['Brokenface Zz'], [
    { family: 'serif', loaded: false },
    { family: '"/gone/Broken.ttf#0", "Brokenface Zz", serif', loaded: false },
  ]);
  // Drawn in its own face: the name is wider in Inter than in the stand-in at the same size.
  const widths = await row('Inter').evaluate((span) => {
    const measure = (family) => {
      const probe = span.cloneNode(true);
      probe.style.fontFamily = family;
      probe.style.position = 'absolute';
      document.body.append(probe);
      const width = probe.getBoundingClientRect().width;
      probe.remove();
      return width;
    };
    return { own: measure(span.style.fontFamily), standIn: measure('serif') };
  });
  assert.notEqual(Math.round(widths.own), Math.round(widths.standIn));
  assert.deepEqual(errors, []);
});

/** Runs in the page: for each animation frame in which faces joined the page's font set, its time and how many. */
function recordJoins() {
  const add = FontFaceSet.prototype.add;
  let joined = 0;
  window.__joins = [];
  FontFaceSet.prototype.add = function (face) {
    joined++;
    return add.call(this, face);
  };
  const frame = (now) => {
    if (joined) window.__joins.push({ at: now, faces: joined });
    joined = 0;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

test('rows scrolled past before their turn load no face; the rows the scroll stops on all get theirs; faces join the page a few at once, far apart', async (t) => {
  const chromium = await launchChromium();
  t.after(() => chromium.close());
  const page = await chromium.context.newPage();
  await page.setViewportSize({ width: 1280, height: 900 });
  const faces = 3000;
  const files = {};
  for (let i = 0; i < faces; i++) files[`/Library/Fonts/f${i}.otf#0`] = `/e2e-files${NOTO_SERIF}`;
  await page.route('**/e2e-files/**', async (route) => {
    const { readFile } = await import('node:fs/promises');
    return route.fulfill({ status: 200, contentType: 'font/ttf', body: await readFile(NOTO_SERIF) });
  });
  const engineUrl = new URL(process.env.TYPESTEAD_E2E_ENGINE_URL);
  await page.addInitScript(installFakeShell, {
    enginePort: Number(engineUrl.port),
    token: process.env.TYPESTEAD_E2E_ENGINE_TOKEN,
    syntheticFaces: faces,
    files,
    binaryBytes: true,
    launchLinks: [],
  });
  await page.addInitScript(recordJoins);
  await page.goto(`${BASE}/#/color`);
  await page.locator('[data-overlay="color"]').getByRole('button', { name: 'close' }).click();
  await page.getByTestId('status-line').filter({ hasText: 'native scan' }).waitFor();
  await page.keyboard.press('/');
  await page.locator('.font-row').first().waitFor();

  // A screen every 130 ms: each row is in view long enough to ask for its face, but a screenful
  // cannot load in the 30 ms left before the next scroll.
  const passed = await page.evaluate(async () => {
    const scroller = document.querySelector('[data-virtuoso-scroller="true"]');
    const view = scroller.getBoundingClientRect();
    const asked = new Set();
    for (let i = 0; i < 12; i++) {
      scroller.scrollTop += scroller.clientHeight;
      await new Promise((r) => setTimeout(r, 130));
      for (const row of scroller.querySelectorAll('[data-font-id]')) {
        const r = row.getBoundingClientRect();
        if (r.bottom > view.top && r.top < view.bottom) asked.add(row.dataset.fontId);
      }
    }
    return asked.size;
  });
  const onScreen = () =>
    page.evaluate(() => {
      const scroller = document.querySelector('[data-virtuoso-scroller="true"]').getBoundingClientRect();
      return [...document.querySelectorAll('.font-row')]
        .filter((row) => {
          const r = row.getBoundingClientRect();
          return r.bottom > scroller.top && r.top < scroller.bottom;
        })
        .map((row) => ({ id: row.dataset.fontId, family: row.querySelector('.font-row-family').style.fontFamily }));
    });
  await page.waitForFunction(() => {
    const scroller = document.querySelector('[data-virtuoso-scroller="true"]').getBoundingClientRect();
    return [...document.querySelectorAll('.font-row')]
      .filter((row) => row.getBoundingClientRect().bottom > scroller.top && row.getBoundingClientRect().top < scroller.bottom)
      .every((row) => row.querySelector('.font-row-family').style.fontFamily !== 'serif');
  });
  const loads = await page.evaluate(() => window.__fakeShell.calls.filter(([c]) => c === 'load_font_bytes').map(([, a]) => a.id));
  const stopped = await onScreen();
  for (const row of stopped) {
    assert.ok(loads.includes(row.id), `row ${row.id} never loaded its face`);
    assert.ok(row.family.startsWith(`"${row.id}"`), `row ${row.id} shows ${row.family}`);
  }
  assert.equal(new Set(loads).size, loads.length, 'a face was loaded twice');
  assert.ok(loads.length < passed, `${loads.length} faces loaded for ${passed} rows scrolled past`);
  assert.ok(stopped.length > 2, `only ${stopped.length} rows on screen`);
  // Each change to the font set lays the whole page out again: few changes, each of a few faces.
  const joins = await page.evaluate(() => window.__joins);
  assert.ok(joins.length > 1, JSON.stringify(joins));
  assert.ok(joins.every((j) => j.faces <= 8), JSON.stringify(joins));
  const gaps = joins.slice(1).map((j, i) => j.at - joins[i].at);
  assert.ok(Math.min(...gaps) >= 150, `faces joined ${Math.min(...gaps).toFixed(0)} ms after others: ${JSON.stringify(joins)}`);
});
