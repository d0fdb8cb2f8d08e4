// Runs in the app's page: picks each face of CASES (filled in by the test) from the library the way
// a user does, and reports whether the face registered, whether the page fetched its bytes itself
// (it should not: the font loader reads the face's address), and what that address serves; then
// asks for files that are not fonts, without the loader's mark and with a token not this run's.
(async () => {
  const CASES = __CASES__;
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
  const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
  const settle = (promise) => promise.then((value) => ({ ok: true, value }), (error) => ({ ok: false, error: String(error) }));

  const registered = (id) =>
    [...document.fonts].some((face) => face.family.replace(/^"|"$/g, '') === id && face.status === 'loaded');

  // Font addresses the page fetched itself before their face was registered, seen from outside it:
  // the engine client already replaced the window's fetch, and the loader looks it up on each call.
  // Once a face is registered the stage may read its bytes for its thumbnails' worker; that is not
  // how the face was loaded.
  const fetched = new Set();
  const pageFetch = window.fetch;
  window.fetch = function (input, init) {
    const url = typeof input === 'string' ? input : input.url;
    if (url.startsWith('/font/')) {
      const id = decodeURIComponent(url.slice(url.lastIndexOf('/') + 1));
      if (!registered(id)) fetched.add(id);
    }
    return pageFetch.call(this, input, init);
  };
  const prefix = await window.typesteadShell.invoke('font_route_prefix');
  // What the face's address serves, as the font loader reads it (no header).
  const served = async (id) => {
    const response = await pageFetch(prefix + encodeURIComponent(id), { cache: 'no-store' });
    const body = await response.arrayBuffer();
    return {
      status: response.status,
      type: response.headers.get('Content-Type'),
      size: body.byteLength,
      sha256: hex(await crypto.subtle.digest('SHA-256', body)),
    };
  };

  const field = () => document.querySelector('aside[aria-label="Library"] input[type="search"]');
  const search = (query) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field(), query);
    field().dispatchEvent(new Event('input', { bubbles: true }));
  };
  const rowFor = (family, style) =>
    [...document.querySelectorAll('aside[aria-label="Library"] .font-row')].find(
      (row) => row.querySelector('.font-row-family')?.textContent === family && row.querySelector('.font-row-style')?.textContent === style,
    );

  try {
    if (!(await until(() => / on file · native scan/.test(statusText()), 60000))) {
      report({ kind: 'error', message: `the library never filled: "${statusText()}"` });
      return;
    }
    for (const pick of CASES) {
      search(pick.family.toLowerCase());
      let row;
      if (!(await until(() => (row = rowFor(pick.family, pick.style)), 5000))) {
        report({ kind: 'picked', id: pick.id, error: `no library row for ${pick.family} ${pick.style}` });
        continue;
      }
      row.querySelector('.font-row-pick').click();
      const loaded = await until(() => registered(pick.id), 60000);
      report({ kind: 'picked', id: pick.id, registered: loaded, fetchedByPage: fetched.has(pick.id), received: await served(pick.id) });
    }

    const marked = { headers: { 'X-Typestead-Font': '1' } };
    const answer = async (id, init) => {
      const response = await pageFetch(`/font/${encodeURIComponent(id)}`, init);
      return { status: response.status, text: await response.text() };
    };
    report({
      kind: 'refusals',
      passwd: await answer('/etc/passwd#0', marked),
      folder: await answer('/usr#0', marked),
      unmarked: await answer(CASES[0].id, {}),
      passwdByAddress: await pageFetch(`${prefix}${encodeURIComponent('/etc/passwd#0')}`).then(async (r) => ({ status: r.status, text: await r.text() })),
      otherToken: await pageFetch(`/font/${'0'.repeat(32)}/${encodeURIComponent(CASES[0].id)}`).then(async (r) => ({ status: r.status, text: await r.text() })),
      unmarkedScan: await pageFetch('/library-scan').then(async (r) => ({ status: r.status, text: await r.text() })),
      command: await settle(window.typesteadShell.invoke('load_font_bytes', { id: '/etc/passwd#0' })),
    });
  } catch (error) {
    report({ kind: 'error', message: String(error && error.stack ? error.stack : error) });
  }
})();
