// Runs in the app's page: picks Debian's Inter variable font from the library, reads the kerning markers at the default
// and at bold, snaps tracking to "label", saves the kit and installs the tuned face, then waits for
// the library to list it after the font folder's change event.
(async () => {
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
  const INTER_ID = '/usr/share/fonts/truetype/inter-vf/Inter.var.ttf#0';
  const rows = () => [...document.querySelectorAll('aside[aria-label="Library"] .font-row-family')].map((r) => r.textContent);
  try {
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
      )?.querySelector('.font-row-pick');
    // The list is virtualised and other Inter builds may come first: scroll until the row exists.
    await until(() => {
      if (interRow()) return true;
      const scroller = document.querySelector('aside[aria-label="Library"] .fonts-list');
      if (scroller) scroller.scrollTop += 300;
      return false;
    }, 20000, 'the Inter variable row');
    interRow().click();
    await until(() => /typing in · Inter/.test(text('.stage')), 10000, 'the stage');
    await click(/reveal kerning \+ metrics/, 'the reveal button');
    const box = document.querySelector('[aria-label="hero wordmark text · click to edit"]');
    box.focus();
    box.textContent = 'AV Ya LY';
    box.dispatchEvent(new InputEvent('input', { bubbles: true }));
    await until(() => markers().length === 3, 20000, 'three markers');
    await sleep(500);
    const regular = markers();

    await click(/^wght/, 'the wght row');
    await click(/snap wght to bold/, 'the bold tick');
    await until(() => markers().length === 3 && markers()[0].measured !== regular[0].measured, 20000, 'markers at bold');
    await sleep(800);
    const bold = markers();
    await click(/^tracking/, 'the tracking row');
    await click(/snap tracking to label/, 'the label tick');

    // The three composition thumbnails, drawn by WebKit (in the composition worker where it can).
    const tile = (label) => document.querySelector(`button.tile[aria-label="${label}"] img`);
    await until(() => ['editorial poster', 'magazine spread', 'app screen'].every((l) => tile(l)?.complete && tile(l).naturalWidth > 0), 60000, 'the thumbnails');
    const probe = (label, points) => {
      const img = tile(label);
      const canvas = document.createElement('canvas');
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(img, 0, 0);
      const s = img.naturalWidth / 1080;
      return {
        size: [img.naturalWidth, img.naturalHeight],
        points: points.map(([x, y]) => [...ctx.getImageData(Math.round(x * s), Math.round(y * s), 1, 1).data.slice(0, 3)]),
      };
    };
    // The spread's pull-quote rule and a page; the screen's bezel and its screen.
    const thumbs = { spread: probe('magazine spread', [[780, 600], [72, 700]]), screen: probe('app screen', [[240, 600], [255, 600]]) };

    await click(/^↗ kit$/, 'the kit button');
    await until(() => /✓ kit saved|kit failed/.test(text('.tuning-status')), 60000, 'the kit');
    const kit = text('.tuning-status');

    report({ kind: 'ready-for-screenshot', regular, bold, kit, thumbs });
    await sleep(1500);

    await click(/install for system/, 'the install button');
    await until(() => /installed system-wide|install failed|not switched on|system-installed/.test(text('.stage-line')), 60000, 'the install');
    const install = text('.stage-line');
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: '/', bubbles: true }));
    await sleep(400);
    search('inter (ts');
    let listed = [];
    await until(() => (listed = rows()).some((r) => r.startsWith('Inter (TS')), 30000, 'the installed face in the library');
    report({ kind: 'stage', regular, bold, kit, install, listed, thumbs });
  } catch (error) {
    report({ kind: 'error', message: `${error && error.message} ${error && error.stack}`, stage: text('.stage').slice(0, 400), overlays: [...document.querySelectorAll('[data-overlay]')].map((o) => o.dataset.overlay) });
  }
})();
