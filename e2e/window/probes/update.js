// The update flow as the student sees it. Before the update: waits for the banner, writes one
// last value to local storage, presses "Update now" and reports every text the banner shows.
// After the restart (the value is there): reports the value and what a fresh check answers.
(() => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const shell = window.typesteadShell;
  const key = 'typestead-update-test';
  const kept = localStorage.getItem(key);
  if (kept !== null) {
    shell.updater.check().then(
      (found) => report({ kind: 'after', kept, found }),
      (error) => report({ kind: 'after', kept, error: String(error) }));
    return;
  }
  report({ kind: 'before' });
  let last = '';
  let pressed = false;
  const look = () => {
    const banner = document.querySelector('.update-banner');
    if (!banner) return;
    const text = banner.querySelector('span')?.textContent ?? '';
    if (text !== last) {
      last = text;
      report({ kind: 'banner', text });
    }
    const button = [...banner.querySelectorAll('button')].find((b) => b.textContent === 'Update now');
    if (button && !pressed) {
      pressed = true;
      const value = `written just before the update at ${Date.now()}`;
      localStorage.setItem(key, value);
      report({ kind: 'pressing', value });
      button.click();
    }
  };
  new MutationObserver(look).observe(document.body, { subtree: true, childList: true, characterData: true });
  look();
})();
