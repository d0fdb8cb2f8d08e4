// The mentor in the real window: Check my file reads a PDF with pdf.js in a worker served from the
// app's own scheme (the content policy admits only the app's scripts), not on the page's thread.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { launchShell } from './shell.mjs';

test('Check my file reads a PDF in a real pdf.js worker from the app scheme', async (t) => {
  const shell = await launchShell({ probe: 'mentor-file.js' });
  t.after(() => shell.dispose());
  const [result] = await shell.waitFor((m) => m.kind === 'file-check' || m.kind === 'error', 150000);
  assert.notEqual(result.kind, 'error', result.message);
  assert.equal(result.thread, 'worker');
  // Every pass ran: the page is right, it holds no picture, and its Helvetica is not inside the file.
  assert.deepEqual(Object.fromEntries(result.checks), {
    'file-type': 'met', 'file-name': 'met', 'pdf-pages': 'met', 'pdf-page-size': 'met', 'file-size': 'met', 'pdf-fonts': 'not_met', 'pdf-images': 'met',
  });
  assert.equal(result.verdict, 'not_met');
  assert.match(result.summary, /^PDF · 1 page · 11 x 17 in/);
  await shell.quit();
});
