// Runs in the app's page once its document is parsed: what the page knows of the engine from the
// start, what its first painted frame holds, and that the work left for after that frame happens.
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (check, timeoutMs) => {
    const deadline = Date.now() + timeoutMs;
    while (!(await check())) {
      if (Date.now() > deadline) return false;
      await sleep(100);
    }
    return true;
  };
  const statusText = () => document.querySelector('[data-testid="status-line"]')?.textContent ?? '';
  try {
    const engine = window.typesteadEngine;
    // The frame as first painted: the first animation frame once the root holds something runs
    // just before that frame is drawn.
    while (!document.getElementById('root')?.firstElementChild) await sleep(5);
    await new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const firstFrame = {
      emptyStage: document.querySelector('main section.stage-empty') !== null,
      begin: [...document.querySelectorAll('main button')].some((button) => button.textContent.includes('begin')),
      header: document.querySelector('.frame > header') !== null,
      status: statusText(),
      placeholders: document.querySelectorAll('.placeholder-inline, .placeholder-overlay').length,
    };

    const shell = window.typesteadShell;
    const port = await shell.invoke('engine_port');
    const token = await shell.invoke('engine_token');
    const health = engine
      ? await fetch(`http://127.0.0.1:${engine.port}/api/health`, { headers: { 'x-typestead-token': engine.token } })
        .then((response) => response.status, () => 0)
      : 0;
    // The app's own first engine request left as the page started, before the engine was up.
    const answered = await until(() => performance.getEntriesByName('typestead:engine-answered').length > 0, 60000);

    // A frame inside the page never gets the address.
    const frame = document.createElement('iframe');
    frame.srcdoc = '<p>inner</p>';
    const loaded = new Promise((resolve) => { frame.onload = resolve; });
    document.body.append(frame);
    await loaded;
    const frameEngine = frame.contentWindow.typesteadEngine ?? null;
    frame.remove();

    const scanned = await until(() => / on file · native scan/.test(statusText()), 60000);
    report({
      kind: 'startup',
      engine: engine ? { port: engine.port, tokenLength: engine.token.length, frozen: Object.isFrozen(engine) } : null,
      sameAsBridge: engine !== undefined && engine.port === port && engine.token === token,
      health,
      answered,
      frameEngine,
      firstFrame,
      scanned,
      status: statusText(),
    });
  } catch (error) {
    report({ kind: 'error', message: String(error?.stack ?? error) });
  }
})();
