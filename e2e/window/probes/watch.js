// Runs in the app's page: starts the font watcher and reports when its first change arrives.
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  try {
    let changes = 0;
    window.typesteadShell.listen('typestead:library-changed', () => {
      changes += 1;
      if (changes === 1) report({ kind: 'changed' });
    });
    await window.typesteadShell.invoke('start_watching');
    report({ kind: 'watching' });
  } catch (error) {
    report({ kind: 'probe-error', error: String(error && error.stack || error) });
  }
})();
