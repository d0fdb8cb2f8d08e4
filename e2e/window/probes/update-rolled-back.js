// After an update that never opened its window was swapped back out: reports the failed banner's
// sentence once the first check has put it up.
(() => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const look = () => {
    const banner = document.querySelector('.update-banner.is-failed span');
    if (!banner) return false;
    report({ kind: 'rolled-back', text: banner.textContent, offered: !!document.querySelector('.update-banner button.btn')?.textContent?.includes('Update now') });
    return true;
  };
  const watch = new MutationObserver(() => look() && watch.disconnect());
  watch.observe(document.body, { subtree: true, childList: true, characterData: true });
})();
