// Saves a file the way the page hands over kits and images: a blob link with a download name.
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob(['the new kit'], { type: 'application/zip' }));
  link.download = 'kit.zip';
  document.body.appendChild(link);
  link.click();
  report({ kind: 'clicked' });
})();
