// Runs in the app's page: opens the glyph editor, sets a preset and the letter n by hand, reports
// where the drawing square is so the test can draw with the real X pointer, then (on the test's
// word, through a file the test cannot write, so by polling storage) exports and installs.
(async () => {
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
  const button = (root, text) => [...root.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
  const stored = () => JSON.parse(localStorage.getItem('typestead.glyph-strokes.__unbound') ?? '{}').n ?? [];
  try {
    await until(() => document.querySelector('.frame'), 60000);
    await sleep(500);
    // The start screen (the mentor, loaded on demand) is closed first, once it has shown.
    const mentorClose = await until(() => button(document.querySelector('[data-overlay="mentor"]') ?? document.createElement('div'), 'close'), 30000);
    if (mentorClose) mentorClose.click();
    await until(() => !document.querySelector('[data-overlay="mentor"]'), 5000);
    const glyphs = await until(() => button(document, 'glyphs'), 10000);
    glyphs.click();
    const editor = await until(() => document.querySelector('[aria-label="Glyph editor"]'), 30000);
    if (!editor) return report({ kind: 'error', message: 'the glyph editor did not open' });
    if (stored().length > 0) {
      button(editor, 'n').click();
      await sleep(300);
      return report({ kind: 'reopened', strokes: stored().length, origin: editor.querySelector('.glyph-letter-origin')?.textContent });
    }
    button(editor, 'geometric sans').click();
    button(editor, 'by hand').click();
    await sleep(200);
    button(editor, 'n').click();
    // React turns to n after this click returns: until then the button found would be A's.
    const shows = (text) => editor.querySelector('.glyph-letter-origin')?.textContent === text;
    const blank = await until(() => shows('n · from the dials') && button(editor, 'from the dials · start blank'), 30000);
    if (!blank) return report({ kind: 'error', message: 'the dials never drew n' });
    blank.click();
    if (!(await until(() => shows('n · by hand'), 5000))) return report({ kind: 'error', message: 'start blank did not clear n' });
    const canvas = editor.querySelector('canvas.sketch-canvas');
    const box = canvas.getBoundingClientRect();
    // A calibration click outside the square tells the test where the page sits in the window.
    // The calibration click selects (nothing) rather than drawing a dot.
    button(editor, 'select (V)').click();
    const calibration = new Promise((resolve) => window.addEventListener('pointerdown', (e) => resolve({ x: e.clientX, y: e.clientY }), { once: true, capture: true }));
    report({ kind: 'canvas', box: { x: box.x, y: box.y, width: box.width, height: box.height }, viewport: { width: innerWidth, height: innerHeight } });
    const seen = { down: 0, move: 0, up: 0, cancel: 0, last: null };
    for (const type of ['down', 'move', 'up', 'cancel']) {
      canvas.addEventListener(`pointer${type}`, (e) => {
        seen[type]++;
        seen.last = { type, x: e.clientX, y: e.clientY, buttons: e.buttons, pointerType: e.pointerType };
      });
    }
    const hit = await calibration;
    await sleep(100);
    button(editor, 'draw (B)').click();
    const under = document.elementFromPoint(hit.x, hit.y);
    report({ kind: 'calibrated', hit, under: under ? `${under.tagName}.${under.className}` : null });
    const drawn = await until(() => stored().length >= 2 && stored(), 60000);
    if (!drawn) return report({ kind: 'error', message: `drawing never arrived: ${stored().length} strokes; pointer events ${JSON.stringify(seen)}; tool ${[...editor.querySelectorAll('[aria-label="tools"] [aria-pressed="true"]')].map((b) => b.textContent)}` });
    // What the hand did is read back beside the canvas; the alphabet sets the drawn letters in the proof face.
    await sleep(300);
    const hand = editor.querySelector('[aria-label="what your hand did"]');
    const findings = hand ? [...hand.querySelectorAll('[data-kind]')].map((f) => f.getAttribute('data-kind')) : null;
    const quiet = !!hand && hand.textContent.includes('nothing to say · it sits, it reaches, it agrees with the family');
    button(editor, 'alphabet').click();
    const alphabet = await until(() => {
      const set = editor.querySelector('.glyph-alphabet-set');
      return set && set.getAttribute('data-proof-face') && set;
    }, 60000);
    const alphabetLetters = alphabet ? alphabet.querySelectorAll('button').length : 0;
    button(editor, 'alphabet').click();
    report({ kind: 'drawn', strokes: drawn.length, findings, quiet, alphabetLetters, proofFace: alphabet?.getAttribute('data-proof-face') ?? null });
    button(editor, '↗ ttf').click();
    const saved = await until(() => [...editor.querySelectorAll('button')].find((b) => b.textContent.startsWith('✓ saved')), 120000);
    if (!saved) return report({ kind: 'error', message: 'the ttf was never saved' });
    report({ kind: 'saved', text: saved.textContent });
    button(editor, 'install →').click();
    const installed = await until(() => [...editor.querySelectorAll('button')].find((b) => /^(✓ installed|✓ already installed|⚠ not switched on|install failed)$/.test(b.textContent)), 60000);
    report({ kind: 'installed', text: installed?.textContent ?? null, title: installed?.title ?? null });
  } catch (error) {
    report({ kind: 'error', message: String(error && error.stack || error) });
  }
})();
