// What the stage's probes share: reporting, waiting, buttons, the kerning markers, and opening
// Debian's Inter variable font on the stage with the kerning helper shown. The test joins this
// file in front of the probe that uses it (see stageProbe.mjs).
const stageProbe = (() => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const text = (sel) => document.querySelector(sel)?.textContent ?? '';
  const until = async (check, timeoutMs, what) => {
    const deadline = Date.now() + timeoutMs;
    while (!(await check())) {
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
      await sleep(150);
    }
  };
  const button = (pattern) => [...document.querySelectorAll('button')].find((b) => pattern.test(b.textContent.trim()) || pattern.test(b.title));
  const click = async (pattern, what) => {
    await until(() => button(pattern), 20000, what);
    button(pattern).click();
    await sleep(100);
  };
  const markers = () =>
    [...document.querySelectorAll('.kerning-row .marker')].map((m) => ({ pair: m.dataset.pair, verdict: m.dataset.verdict, measured: Number(m.dataset.measured) }));
  const search = (query) => {
    const field = document.querySelector('aside[aria-label="Library"] input[type="search"]');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, query);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const wordmark = () => document.querySelector('[aria-label="hero wordmark text · click to edit"]');
  const setWordmark = (value) => {
    const box = wordmark();
    box.focus();
    box.textContent = value;
    box.dispatchEvent(new InputEvent('input', { bubbles: true }));
  };
  const reportError = (error) =>
    report({ kind: 'error', message: `${error && error.message} ${error && error.stack}`, stage: text('.stage').slice(0, 400), tiles: [...document.querySelectorAll('button.tile')].map((b) => b.title), overlays: [...document.querySelectorAll('[data-overlay]')].map((o) => o.dataset.overlay) });

  /** Picks Inter Regular from the library and reveals the kerning helper; answers the face's id. */
  const openInter = async () => {
    await until(() => / on file · native scan/.test(text('[data-testid="status-line"]')), 60000, 'the native scan');
    // The start route opens an overlay (the mentor); close it so the stage is in view.
    for (let i = 0; i < 3 && document.querySelector('[data-overlay]'); i++) {
      document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
      for (const b of document.querySelectorAll('[data-overlay] button')) if (/^close/.test(b.textContent.trim())) b.click();
      await sleep(300);
    }
    const libraryButton = [...document.querySelectorAll('.frame-header button')].find((b) => /library/.test(b.textContent));
    libraryButton?.click();
    await sleep(400);
    search('inter');
    // Debian's Inter ships as a wght + slnt face and a wght-only face; either is Inter Regular.
    const interRow = () =>
      [...document.querySelectorAll('aside[aria-label="Library"] .font-row')].find(
        (row) => /\/inter-vf\/Inter(-roman)?\.var\.ttf/.test(row.dataset.fontId ?? '') && /^Regular/.test(row.querySelector('.font-row-style')?.textContent ?? ''),
      );
    // The list is virtualised and other Inter builds may come first: scroll until the row exists.
    await until(() => {
      if (interRow()) return true;
      const scroller = document.querySelector('aside[aria-label="Library"] .fonts-list');
      if (scroller) scroller.scrollTop += 300;
      return false;
    }, 20000, 'the Inter variable row');
    const row = interRow();
    row.querySelector('.font-row-pick').click();
    await until(() => /typing in · Inter/.test(text('.stage')), 10000, 'the stage');
    await click(/reveal kerning \+ metrics/, 'the reveal button');
    return row.dataset.fontId;
  };

  return { report, reportError, sleep, text, until, button, click, markers, search, wordmark, setWordmark, openInter };
})();
