// A release the app must not take. Waits past the first scheduled check (5 s after the page
// starts), then reports what a check answers, what an install answers, and whether the banner
// ever showed.
(() => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const shell = window.typesteadShell;
  const banners = [];
  const look = () => {
    const text = document.querySelector('.update-banner')?.textContent;
    if (text && banners.at(-1) !== text) banners.push(text);
  };
  new MutationObserver(look).observe(document.body, { subtree: true, childList: true, characterData: true });
  const settle = (promise) => promise.then((value) => ({ value }), (error) => ({ error: String(error?.message ?? error) }));
  setTimeout(async () => {
    const check = await settle(shell.updater.check());
    const install = await settle(shell.updater.downloadAndInstall());
    look();
    report({ kind: 'refused', check, install, banners });
  }, 8000);
})();
