// Injected by the font-bytes benchmark: for each face, times bytes → registered FontFace by four
// routes, each ending the same way (FontFace → load → add):
//   url:   the FontFace given the face's tokened address, loading it itself (how the page picks)
//   route: the shell's binary font route fetched into an ArrayBuffer (the kit, instancing, reading)
//   floor: a fetch of the same bytes from the embedded assets
//   json:  the load_font_bytes command's JSON array of numbers (the former path)
// Every measurement is reported with its wall-clock span so the benchmark can read the web
// process's memory over exactly that span.
(async () => {
  const CASES = __CASES__;
  const RUNS = __RUNS__;
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const prefix = await window.typesteadShell.invoke('font_route_prefix');
  const routes = {
    url: async (c) => `url("${prefix}${encodeURIComponent(c.id)}")`,
    route: async (c) => {
      const response = await fetch(`/font/${encodeURIComponent(c.id)}`, { headers: { 'X-Typestead-Font': '1' }, cache: 'no-store' });
      if (!response.ok) throw new Error(await response.text());
      return response.arrayBuffer();
    },
    floor: async (c) => (await fetch(c.asset, { cache: 'no-store' })).arrayBuffer(),
    json: async (c) => Uint8Array.from(await window.typesteadShell.invoke('load_font_bytes', { id: c.id })).buffer,
  };
  let serial = 0;
  try {
    while (!document.getElementById('root')?.firstElementChild) await sleep(50);
    await sleep(3000);  // let start-up work settle before the first baseline
    for (const c of CASES) {
      for (const name of ['floor', 'route', 'url', 'json']) {
        for (let run = 0; run < RUNS; run++) {
          await sleep(run === 0 ? 1500 : 300);
          const start = Date.now();
          const t0 = performance.now();
          const source = await routes[name](c);
          const face = new FontFace(`bench-${serial++}`, source);
          await face.load();
          document.fonts.add(face);
          const ms = performance.now() - t0;
          const end = Date.now();
          document.fonts.delete(face);
          report({ kind: 'sample', face: c.label, route: name, run, ms, start, end, size: typeof source === 'string' ? null : source.byteLength });
        }
      }
    }
    report({ kind: 'done' });
  } catch (error) {
    report({ kind: 'error', message: String(error && error.stack ? error.stack : error) });
  }
})();
