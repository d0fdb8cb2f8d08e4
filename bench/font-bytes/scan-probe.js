// Injected by the font-bytes benchmark: once the library has filled, asks for the scan again and
// measures what its JSON answer costs the page: the longest gap between animation frames while
// the answer arrives, and JSON.parse of the same text alone.
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const statusText = () => document.querySelector('[data-testid="status-line"]')?.textContent ?? '';
  try {
    while (!/ on file · native scan/.test(statusText())) await sleep(100);
    await sleep(1500);
    let longest = 0;
    let last = performance.now();
    let watching = true;
    const frame = (now) => {
      longest = Math.max(longest, now - last);
      last = now;
      if (watching) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    await sleep(500);
    longest = 0;
    const t0 = performance.now();
    const records = await window.typesteadShell.invoke('scan_fonts');
    const invokeMs = performance.now() - t0;
    await sleep(300);
    watching = false;
    const text = JSON.stringify(records);
    const p0 = performance.now();
    JSON.parse(text);
    const parseMs = performance.now() - p0;
    report({ kind: 'scan', faces: records.length, bytes: text.length, invokeMs, longestFrameMs: longest, parseMs });
  } catch (error) {
    report({ kind: 'error', message: String(error && error.stack ? error.stack : error) });
  }
})();
