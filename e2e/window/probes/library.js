// Runs in the app's page: waits for the library from the native scan, looks faces up through the
// library search, installs a font through the bridge and waits for it to appear without a restart.
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const statusText = () => document.querySelector('[data-testid="status-line"]')?.textContent ?? '';
  const until = async (check, timeoutMs) => {
    const deadline = Date.now() + timeoutMs;
    while (!(await check())) {
      if (Date.now() > deadline) return false;
      await sleep(150);
    }
    return true;
  };
  const search = async (query) => {
    const field = document.querySelector('aside[aria-label="Library"] input[type="search"]');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, query);
    field.dispatchEvent(new Event('input', { bubbles: true }));
    const rows = () =>
      [...document.querySelectorAll('aside[aria-label="Library"] .font-row')].map((row) => ({
        family: row.querySelector('.font-row-family')?.textContent,
        style: row.querySelector('.font-row-style')?.textContent,
      }));
    // The list narrows a moment after the field; wait until every row shown answers the query.
    const answers = (row) => `${row.family} ${row.style}`.toLowerCase().includes(query);
    await until(() => {
      const shown = rows();
      return shown.length > 0 && shown.every(answers);
    }, 3000);
    return rows();
  };
  // The row's name once it is set in the row's own face: the face registered under the font id,
  // in the page's font set, and drawing the name at another width than the stand-in does.
  const ownFace = async (family) => {
    let seen = { family: null, loaded: false, widths: null };
    await until(() => {
      const row = [...document.querySelectorAll('aside[aria-label="Library"] .font-row')].find((r) => r.querySelector('.font-row-family')?.textContent === family);
      const span = row?.querySelector('.font-row-family');
      if (!span) return false;
      const id = row.dataset.fontId;
      const loaded = [...document.fonts].some((f) => f.family.replace(/^"|"$/g, '') === id && f.status === 'loaded');
      const canvas = document.createElement('canvas').getContext('2d');
      const width = (fontFamily) => ((canvas.font = `26px ${fontFamily}`), Math.round(canvas.measureText(family).width));
      seen = { family: span.style.fontFamily, ownFamily: span.style.fontFamily.startsWith(JSON.stringify(id)), loaded, widths: { own: width(span.style.fontFamily), standIn: width('serif') } };
      return seen.ownFamily && loaded;
    }, 10000);
    return seen;
  };
  try {
    if (!(await until(() => / on file · native scan/.test(statusText()), 60000))) {
      report({ kind: 'error', message: `the library never filled: "${statusText()}"` });
      return;
    }
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: '/', bubbles: true }));
    await sleep(400);
    const serif = await search('instrument serif');
    const serifFace = await ownFace('Instrument Serif');
    const chewyBefore = await search('chewy');

    const bytes = Array.from(new Uint8Array(await (await fetch('/fixtures/Chewy-Regular.ttf')).arrayBuffer()));
    const installed = await window.typesteadShell.invoke('install_font_bytes', { filename: 'Chewy-Regular.ttf', bytes });
    let chewyAfter = [];
    await until(async () => (chewyAfter = await search('chewy')).length > 0, 30000);
    report({ kind: 'library', status: statusText(), serif, serifFace, chewyBefore, chewyAfter, installed });
  } catch (error) {
    report({ kind: 'error', message: String(error && error.stack ? error.stack : error) });
  }
})();
