// Injected by the font-bytes benchmark: once the library has filled, reads the scan again both
// ways and measures what each costs the page: the longest gap between animation frames while the
// answer arrives and is read, and the whole time.
//   command: scan_fonts through the bridge, one JSON text
//   lines:   the shell's /library-scan route, read as the page's loader reads it (lines parsed in
//            slices of at most 6 ms, the frame given back between slices, each chunk decoded
//            64 KB at a time)
//   rescan:  the app's own path end to end: the benchmark adds a face to a watched folder, and the
//            page rescans, reads, maps and shows the library (until the status line's count moves)
//   idle:    three seconds of nothing, the longest frame this machine gives an idle page (its
//            noise, to read the others against)
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const statusText = () => document.querySelector('[data-testid="status-line"]')?.textContent ?? '';
  const watchFrames = () => {
    const watch = { longest: 0, on: true };
    let last = performance.now();
    const frame = (now) => {
      watch.longest = Math.max(watch.longest, now - last);
      last = now;
      if (watch.on) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    return watch;
  };
  const readLines = async () => {
    const response = await fetch('/library-scan', { headers: { 'X-Typestead-Font': '1' }, cache: 'no-store' });
    const reader = response.body.getReader();
    const decoder = new TextDecoder();
    const records = [];
    let pending = '';
    let sliceStart = performance.now();
    const take = async (text) => {
      let from = 0;
      for (let end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', from)) {
        if (end > from) records.push(JSON.parse(text.slice(from, end)));
        from = end + 1;
        if (performance.now() - sliceStart > 6) {
          await new Promise((resolve) => setTimeout(resolve, 0));
          sliceStart = performance.now();
        }
      }
      return text.slice(from);
    };
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      for (let at = 0; at < value.length; at += 65536) {
        pending = await take(pending + decoder.decode(value.subarray(at, at + 65536), { stream: true }));
      }
    }
    await take(pending + decoder.decode() + '\n');
    return records;
  };
  const measure = async (read) => {
    await sleep(1000);
    const watch = watchFrames();
    await sleep(300);
    watch.longest = 0;
    const t0 = performance.now();
    const records = await read();
    const ms = performance.now() - t0;
    await sleep(200);
    watch.on = false;
    return { faces: records.length, ms, longestFrameMs: watch.longest, bytes: JSON.stringify(records).length };
  };
  try {
    while (!/ on file · native scan/.test(statusText())) await sleep(100);
    const command = await measure(() => window.typesteadShell.invoke('scan_fonts'));
    const lines = await measure(readLines);
    const idle = await measure(async () => { await sleep(3000); return []; });
    await sleep(1000);
    const before = statusText();
    let changed = 0;
    const stop = window.typesteadShell.listen('typestead:library-changed', () => { changed ||= performance.now(); });
    const watch = watchFrames();
    await sleep(300);
    watch.longest = 0;
    report({ kind: 'rescan-ready' });
    while (statusText() === before) await sleep(5);
    const ms = performance.now() - changed;
    await sleep(200);
    watch.on = false;
    stop();
    report({ kind: 'scan', command, lines, idle, rescan: { ms, longestFrameMs: watch.longest } });
  } catch (error) {
    report({ kind: 'error', message: String(error && error.stack ? error.stack : error) });
  }
})();
