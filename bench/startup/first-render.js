// Injected by the start-up benchmark: reports when the page first rendered and when the engine
// first answered it (a health call made here through the page's engine client, and the app's own
// first call), on the wall clock the
// benchmark also reads, and the longest time the page's own thread was busy in between (a timer
// that should fire every 5 ms and did not).
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  // The frame's commit, seen as it happens (the probe runs once the document is parsed, before the
  // page's module scripts).
  let frameAt = null;
  const root = document.getElementById('root');
  if (root?.firstElementChild) frameAt = Date.now();
  else if (root) new MutationObserver((_, observer) => { frameAt ??= Date.now(); observer.disconnect(); }).observe(root, { childList: true });
  let fontsReady = null;
  document.fonts.ready.then(() => { fontsReady = Date.now(); });
  while (!document.getElementById('root')?.firstElementChild) await new Promise((r) => setTimeout(r, 5));
  frameAt ??= Date.now();
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const rendered = Date.now();
  // Told at once, so the benchmark reads the processes' processor time at this moment.
  report({ kind: 'rendered', at: rendered });
  // The page's own milestones on the same clock: its document arriving, the end of its scripts'
  // execution (DOMContentLoaded waits for module scripts), the frame in the document.
  const at = (t) => (t > 0 ? Math.round(performance.timeOrigin + t) : null);
  const navigation = performance.getEntriesByType('navigation')[0];
  const pageMarks = {
    'html-arrived': navigation ? at(navigation.responseEnd) : null,
    'modules-running': at(performance.getEntriesByName('typestead:modules-running')[0]?.startTime ?? 0),
    'frame-rendering': at(performance.getEntriesByName('typestead:frame-rendering')[0]?.startTime ?? 0),
    'scripts-run': navigation ? at(navigation.domContentLoadedEventStart) : null,
    'frame-in-document': frameAt,
    'first-paint': at(performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint')?.startTime ?? 0),
  };
  let last = performance.now();
  let stall = 0;
  const watch = setInterval(() => {
    const now = performance.now();
    stall = Math.max(stall, now - last);
    last = now;
  }, 5);
  // Asked through the page's own engine client, as any of its calls would be: the address it was
  // given, or the bridge's answer when it was given none, and the engine's start waited for.
  const status = await window.fetch('/api/health').then((response) => response.status, () => 0);
  const health = Date.now();
  clearInterval(watch);
  stall = Math.max(stall, performance.now() - last);
  // The app's own first engine answer, as its engine client marks it.
  const appAnswered = () => performance.getEntriesByName('typestead:engine-answered')[0];
  for (let waited = 0; !appAnswered() && waited < 5000; waited += 10) await new Promise((r) => setTimeout(r, 10));
  const appAnswer = appAnswered() ? at(appAnswered().startTime) : null;
  pageMarks['fonts-ready'] = fontsReady;
  report({ kind: 'started', rendered, health, status, stall: Math.round(stall), appAnswer, pageMarks });
})();
