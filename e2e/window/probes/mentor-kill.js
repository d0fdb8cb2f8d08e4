// Runs in the app's page, twice over one home folder. First run: opens the first TY 110 lesson,
// asks the guide and the mentor, and reports once the answer has been streaming a while (the test
// then kills the app). Second run: reports the conversation the mentor shows after the restart.
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (find, timeoutMs) => {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const found = find();
      if (found) return found;
      if (Date.now() > deadline) throw new Error(`timed out waiting: ${find}`);
      await sleep(150);
    }
  };
  const byText = (selector, pattern) => [...document.querySelectorAll(selector)].find((e) => pattern.test(e.textContent ?? ''));
  const QUESTION = 'Is my baseline right before I export?';

  try {
    const mentor = await until(() => document.querySelector('[role="dialog"][aria-label="the mentor"]'), 60000);
    const asked = Object.keys(localStorage).some((k) => k.startsWith('typestead.student.mentor.v1.'));
    if (asked) {
      const question = await until(() => byText('.mentor-turn-student', /baseline/), 30000);
      const voices = [...mentor.querySelectorAll('.mentor-voice')].map((v) => ({
        name: v.getAttribute('aria-label'),
        status: v.dataset.status,
        text: v.querySelector('.mentor-voice-text')?.textContent ?? '',
        error: v.querySelector('.mentor-voice-error')?.textContent ?? '',
      }));
      report({ kind: 'reopened', question: question.textContent, voices });
      return;
    }
    (await until(() => byText('.mentor-classes button', /TY 110/), 30000)).click();
    (await until(() => byText('nav[aria-label="assignments"] button', /Anatomy/), 30000)).click();
    const box = await until(() => mentor.querySelector('textarea[aria-label="your question"]'), 30000);
    // React keeps the value of a controlled field: set it the way typing does.
    const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
    setValue.call(box, QUESTION);
    box.dispatchEvent(new Event('input', { bubbles: true }));
    const ask = await until(() => [...mentor.querySelectorAll('button')].find((b) => b.textContent === 'ask' && !b.disabled), 60000);
    ask.click();
    const guide = await until(() => [...mentor.querySelectorAll('.mentor-voice[data-voice="guide"]')].find((v) => (v.textContent ?? '').includes('partial partial partial')), 60000);
    // Streamed text is written at least once a second; give it a couple of seconds more.
    await sleep(2500);
    report({ kind: 'streaming', status: guide.dataset.status, text: guide.querySelector('.mentor-voice-text')?.textContent ?? '' });
  } catch (error) {
    report({ kind: 'error', message: String(error?.stack ?? error) });
  }
})();
