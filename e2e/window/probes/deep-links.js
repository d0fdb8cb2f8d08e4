// Reports the links the page is given at start and those opened while it runs.
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  window.typesteadShell.deepLinks.onOpen((urls) => report({ kind: 'opened', urls }));
  report({ kind: 'current', urls: await window.typesteadShell.deepLinks.current() });
})();
