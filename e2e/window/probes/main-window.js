// Runs in the app's page through the shell's test hook: uses the real bridge the way the page
// does, tries it from places that must be refused, and reports what happened.
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const settle = (promise) => Promise.resolve(promise).then(
    (value) => ({ ok: true, value }),
    (error) => ({ ok: false, error: typeof error === 'string' ? error : `not a string: ${String(error)}` }));
  const shell = window.typesteadShell;
  const out = {};
  try {
    // First render: the app has mounted, its faces are loaded and two frames have been drawn.
    while (!document.getElementById('root')?.firstElementChild) await new Promise((r) => setTimeout(r, 50));
    await document.fonts.ready;
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    await new Promise((r) => setTimeout(r, 300));
    report({ kind: 'rendered' });

    out.frozen = Object.isFrozen(shell) && Object.isFrozen(shell.deepLinks) && Object.isFrozen(shell.updater);
    out.replaceable = (() => { try { window.typesteadShell = null; } catch { /* strict or frozen */ } return window.typesteadShell !== shell; })();
    out.handlerVisibleToPage = Boolean(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.typestead);

    out.status = await settle(shell.invoke('engine_status'));
    const port = await shell.invoke('engine_port');
    const token = await shell.invoke('engine_token');
    out.tokenLength = token.length;
    out.health = await fetch(`http://127.0.0.1:${port}/api/health`, { headers: { 'x-typestead-token': token } })
      .then((response) => response.status, (error) => `failed: ${error}`);
    out.scan = await settle(shell.invoke('scan_fonts').then((fonts) => (Array.isArray(fonts) ? 'array' : typeof fonts)));
    out.update = await settle(shell.updater.check());

    // Bad input from the page.
    out.unknown = await settle(shell.invoke('no_such_command', {}));
    out.wrongCase = await settle(shell.invoke('Engine_Status'));
    out.argsArray = await settle(shell.invoke('engine_status', [1, 2]));
    out.argsString = await settle(shell.invoke('engine_status', 'x'));
    out.noName = await settle(shell.invoke(''));
    const cyclic = {};
    cyclic.self = cyclic;
    out.cyclic = await settle(shell.invoke('engine_status', cyclic));
    out.wrongType = await settle(shell.invoke('install_font_bytes', { filename: 'wrong-type.ttf', bytes: 'not bytes' }));
    out.missingArg = await settle(shell.invoke('open_external', {}));
    // A page script can also hand the relay a request text of its own making.
    const rawRequest = (id, text) => new Promise((resolve) => {
      const onReply = (event) => {
        if (typeof event.detail !== 'string' || !event.detail.startsWith(`${id}\n`)) return;
        document.removeEventListener('typestead-shell:reply', onReply);
        resolve(JSON.parse(event.detail.slice(id.length + 1)));
      };
      document.addEventListener('typestead-shell:reply', onReply);
      document.dispatchEvent(new CustomEvent('typestead-shell:request', { detail: `${id}\n${text}` }));
    });
    out.malformed = await rawRequest('probe-malformed', '{"kind":"invoke","command":');
    out.unknownKind = await rawRequest('probe-kind', '{"kind":"eval","command":"engine_token"}');

    // The same command from the main frame and from frames that must be refused. The answer to a
    // refused call is the refusal, never the token.
    const fontBytes = Array.from(new Uint8Array(await (await fetch('/fixtures/Chewy-Regular.ttf')).arrayBuffer()));
    out.installMain = await settle(shell.invoke('install_font_bytes', { filename: 'main-frame.ttf', bytes: fontBytes }));
    const fromFrame = async (label, configure) => {
      const frame = document.createElement('iframe');
      configure(frame);
      const loaded = new Promise((resolve) => { frame.onload = resolve; setTimeout(resolve, 3000); });
      document.body.appendChild(frame);
      await loaded;
      let win;
      try { win = frame.contentWindow; void win.document; } catch { return { label, reachable: false }; }
      const frameShell = win.typesteadShell;
      if (!frameShell) return { label, shell: false };
      return {
        label,
        shell: true,
        token: await settle(frameShell.invoke('engine_token')),
        install: await settle(frameShell.invoke('install_font_bytes', { filename: `${label}.ttf`, bytes: fontBytes })),
      };
    };
    out.frames = [
      await fromFrame('app-page-frame', (f) => { f.src = 'typestead-ui://localhost/index.html'; }),
      await fromFrame('about-blank-frame', () => {}),
      await fromFrame('srcdoc-frame', (f) => { f.srcdoc = '<p>inside</p>'; }),
      await fromFrame('blob-frame', (f) => { f.src = URL.createObjectURL(new Blob(['<p>blob</p>'], { type: 'text/html' })); }),
      await fromFrame('data-frame', (f) => { f.src = 'data:text/html,<p>data</p>'; }),
    ];

    // The asset scheme: embedded files only, the policy on every answer.
    const probeAsset = async (path) => {
      const response = await fetch(path);
      return { path, status: response.status, policy: response.headers.get('content-security-policy') };
    };
    out.assets = [];
    for (const path of ['/', '/index.html', '/%2e%2e/%2e%2e/etc/passwd', '/assets%2f..%2findex.html', '/index.html%00',
      '/no-such-file.js', '/assets/', '/%5c..%5cindex.html']) {
      out.assets.push(await probeAsset(`typestead-ui://localhost${path}`));
    }
    // The policy is in force: an inline script the page did not ship does not run.
    const inline = document.createElement('script');
    inline.textContent = 'window.probeInlineRan = true;';
    document.body.appendChild(inline);
    out.inlineScriptRan = window.probeInlineRan === true;
    out.pageUrl = location.href;
    out.newWindow = window.open('https://example.com/') === null;
    report({ kind: 'results', ...out });

    // Leaving the app's content is refused; the page stays and can report again.
    location.href = 'https://example.com/';
    await new Promise((resolve) => setTimeout(resolve, 1500));
    report({ kind: 'after-navigation', url: location.href });
  } catch (error) {
    report({ kind: 'probe-error', error: String(error && error.stack || error) });
  }
})();
