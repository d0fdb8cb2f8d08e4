// Replaces the page with an inline document; the shell must bring the app back.
(() => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  if (sessionStorage.getItem('probe.left') === null) {
    sessionStorage.setItem('probe.left', '1');
    report({ kind: 'leaving', url: location.href });
    location.href = 'about:blank';
  } else {
    report({ kind: 'back', url: location.href, shell: typeof window.typesteadShell });
  }
})();
