// Runs in the app's page after stage-common.js: picks Debian's Inter variable font from the library,
// reads the kerning markers at the default and at bold, snaps tracking to "label", saves the kit and
// installs the tuned face, then waits for the library to list it after the font folder's change event.
(async () => {
  const { report, reportError, sleep, text, until, click, markers, search, setWordmark, openInter } = stageProbe;
  const rows = () => [...document.querySelectorAll('aside[aria-label="Library"] .font-row-family')].map((r) => r.textContent);
  try {
    await openInter();
    setWordmark('AV Ya LY');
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
    reportError(error);
  }
})();
