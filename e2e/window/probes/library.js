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
  try {
    if (!(await until(() => / on file · native scan/.test(statusText()), 60000))) {
      report({ kind: 'error', message: `the library never filled: "${statusText()}"` });
      return;
    }
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: '/', bubbles: true }));
    await sleep(400);
    const serif = await search('instrument serif');
    const chewyBefore = await search('chewy');

    const bytes = Array.from(new Uint8Array(await (await fetch('/fixtures/Chewy-Regular.ttf')).arrayBuffer()));
    const installed = await window.typesteadShell.invoke('install_font_bytes', { filename: 'Chewy-Regular.ttf', bytes });
    let chewyAfter = [];
    await until(async () => (chewyAfter = await search('chewy')).length > 0, 30000);
    report({ kind: 'library', status: statusText(), serif, chewyBefore, chewyAfter, installed });
  } catch (error) {
    report({ kind: 'error', message: String(error && error.stack ? error.stack : error) });
  }
})();
