// Runs in the app's page: picks Liberation Serif (the open-licensed release) from the library of the
// native scan, opens the glyph editor on it, waits for its letters to be read, makes it heavier
// under a new name and exports the ttf, reporting each step and what the export button says.
(async () => {
  const FACE = '/liberation2/LiberationSerif-Regular.ttf';
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (check, timeoutMs) => {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await check();
      if (value) return value;
      if (Date.now() > deadline) return null;
      await sleep(150);
    }
  };
  const statusText = () => document.querySelector('[data-testid="status-line"]')?.textContent ?? '';
  const button = (root, text) => [...root.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
  // React reads a field's value from its own setter, then the input event.
  const setValue = (field, value) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, String(value));
    field.dispatchEvent(new Event('input', { bubbles: true }));
  };
  try {
    if (!(await until(() => / on file · native scan/.test(statusText()), 60000))) return report({ kind: 'error', message: `the library never filled: "${statusText()}"` });
    // The start screen (the mentor, loaded on demand) is closed first, once it has shown.
    const mentorClose = await until(() => button(document.querySelector('[data-overlay="mentor"]') ?? document.createElement('div'), 'close'), 30000);
    if (mentorClose) mentorClose.click();
    await until(() => !document.querySelector('[data-overlay="mentor"]'), 5000);

    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: '/', bubbles: true }));
    const search = await until(() => document.querySelector('aside[aria-label="Library"] input[type="search"]'), 10000);
    if (!search) return report({ kind: 'error', message: 'the library did not open' });
    setValue(search, 'liberation serif');
    const row = await until(() => [...document.querySelectorAll('aside[aria-label="Library"] .font-row')].find((r) => r.dataset.fontId?.includes(FACE)), 10000);
    if (!row) return report({ kind: 'error', message: `no library row for ${FACE}: ${[...document.querySelectorAll('.font-row')].map((r) => r.dataset.fontId).join(', ')}` });
    row.querySelector('.font-row-pick').click();
    (await until(() => button(document, 'glyphs'), 10000))?.click();
    const editor = await until(() => document.querySelector('[aria-label="Glyph editor"]'), 30000);
    if (!editor) return report({ kind: 'error', message: 'the glyph editor did not open' });

    const panel = await until(() => editor.querySelector('.glyph-typeface[data-reading="ready"], .glyph-typeface[data-reading="failed"]'), 120000);
    if (!panel || panel.dataset.reading !== 'ready') return report({ kind: 'error', message: `the typeface was not read: ${panel?.textContent ?? editor.querySelector('.glyph-typeface')?.textContent}` });
    report({ kind: 'read', summary: panel.querySelector('.glyph-typeface-summary')?.textContent, licence: panel.querySelector('.glyph-licence summary')?.textContent });

    setValue(editor.querySelector('input[aria-label="typeface name"]'), 'Liberty Serif');
    const weight = editor.querySelector('input[aria-label="weight"]');
    setValue(weight, Number(weight.value) * 1.3);
    // The letters follow the dials from the worker; the changed-from panel names the weight.
    if (!(await until(() => editor.querySelector('.glyph-changed-weight'), 30000))) return report({ kind: 'error', message: 'the weight never changed' });
    await sleep(1500);
    const ttf = button(editor, '↗ ttf');
    if (!ttf) return report({ kind: 'error', message: `no export button: ${editor.querySelector('[aria-label="export"]')?.textContent}` });
    const started = Date.now();
    ttf.click();
    const exportButton = () => editor.querySelector('[aria-label="export"] button');
    const saved = await until(() => exportButton()?.textContent.startsWith('✓ saved') && exportButton(), 120000);
    if (!saved) return report({ kind: 'error', message: `the ttf was never saved: "${exportButton()?.textContent}" (${exportButton()?.title}) ${editor.querySelector('[aria-label="not exported"]')?.textContent ?? ''}` });
    report({ kind: 'saved', text: saved.textContent, ms: Date.now() - started });
  } catch (error) {
    report({ kind: 'error', message: String((error && error.stack) || error) });
  }
})();
