// Crashes the page with an unhandled rejection, fills in the crash screen's question and sends the
// report the way a user would; reports the id the page shows or what went wrong.
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const until = async (find, what, ms = 30000) => {
    const deadline = Date.now() + ms;
    for (;;) {
      const found = find();
      if (found) return found;
      if (Date.now() > deadline) throw new Error(`no ${what} within ${ms} ms`);
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  try {
    await until(() => document.getElementById('root')?.firstElementChild, 'first render');
    // A rejection carries its error whole; an error thrown from this injected script could reach
    // the page's handler as a bare "Script error.".
    void Promise.reject(new Error('window probe crash 5e1f'));
    const screen = await until(() => document.querySelector('.crash-screen'), 'crash screen');
    const survey = screen.querySelector('.crash-survey textarea');
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(survey, 'checking that reports arrive');
    survey.dispatchEvent(new Event('input', { bubbles: true }));
    const send = [...screen.querySelectorAll('button')].find((b) => b.textContent.trim() === 'send report');
    send.click();
    const outcome = await until(() => screen.querySelector('.crash-sent, .crash-failed'), 'answer to the report');
    report({ kind: 'sent', text: outcome.textContent, sent: outcome.classList.contains('crash-sent') });
  } catch (error) {
    report({ kind: 'sent', text: String(error), sent: false });
  }
})();
