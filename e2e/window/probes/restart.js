// Launched with a link, the page asks for a restart; the restarted app has no launch link and
// only reports.
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const shell = window.typesteadShell;
  const links = await shell.deepLinks.current();
  const status = await shell.invoke('engine_status');
  report({ kind: 'loaded', links, port: status.port });
  if (links.length > 0) {
    await shell.restart().then(() => report({ kind: 'restart-answered' }), (error) => report({ kind: 'restart-failed', error }));
  }
})();
