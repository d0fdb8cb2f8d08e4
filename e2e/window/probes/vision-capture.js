// Runs in the app's page: saves a model key through the key panel, captures the screen from the
// vision chat's composer, sends a brief with the picture and watches the answer stream in.
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (check, timeoutMs) => {
    const deadline = Date.now() + timeoutMs;
    while (!check()) {
      if (Date.now() > deadline) return false;
      await sleep(100);
    }
    return true;
  };
  const buttonNamed = (root, text) => [...root.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
  const type = (field, value) => {
    const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(proto, 'value').set.call(field, value);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const fail = (step) => report({ kind: 'failed', step, text: document.querySelector('aside[aria-label="Vision"]')?.innerText ?? '' });
  try {
    await until(() => document.querySelector('[data-coach="vision"]'), 20000);
    // The start screen (the mentor) covers the frame: close it, and the coach tour, then open the chat.
    const mentorClose = () => buttonNamed(document.querySelector('[data-overlay="mentor"]') ?? document.createElement('div'), 'close');
    if (!(await until(mentorClose, 20000))) return fail('start screen');
    mentorClose().click();
    if (!(await until(() => !document.querySelector('[data-overlay="mentor"] button'), 5000))) return fail('start screen closed');
    const coachSkip = () => buttonNamed(document.querySelector('[data-overlay="coach-tour"]') ?? document.createElement('div'), 'skip');
    await until(coachSkip, 3000);
    coachSkip()?.click();
    document.querySelector('[data-coach="vision"]').click();
    const drawer = document.querySelector('aside[aria-label="Vision"]');
    if (!(await until(() => drawer.querySelector('input[aria-label="OpenRouter key"]'), 20000))) return fail('key panel');

    type(drawer.querySelector('input[aria-label="OpenRouter key"]'), window.__typesteadProbeKey ?? 'sk-or-v1-window0test0key000000000000000000005678');
    buttonNamed(drawer, 'save key').click();
    if (!(await until(() => /Key works/.test(drawer.innerText), 20000))) return fail('key saved');
    report({ kind: 'key-saved', fieldValue: drawer.querySelector('input[aria-label="OpenRouter key"]')?.value ?? null });

    buttonNamed(drawer, 'capture screen').click();
    await until(() => buttonNamed(drawer, 'whole screen now'), 2000);
    buttonNamed(drawer, 'whole screen now').click();
    if (!(await until(() => drawer.querySelector('[data-testid="image-chip"] img'), 30000))) return fail('capture');
    report({ kind: 'captured' });

    type(drawer.querySelector('textarea[aria-label="your brief"]'), 'Which typeface is on this screen, and what pairs with it?');
    await sleep(100);
    buttonNamed(drawer, 'send →').click();

    // Samples of the answer as it arrives: it must grow in steps, then end without the cursor.
    const samples = [];
    const answer = () => drawer.querySelector('[data-testid="answer-text"]:last-of-type');
    const done = await until(() => {
      const text = [...drawer.querySelectorAll('[data-testid="answer-text"]')].at(-1)?.textContent ?? '';
      if (samples.at(-1) !== text) samples.push(text);
      return text.length > 0 && !text.includes('▍') && !drawer.querySelector('[data-streaming="true"]');
    }, 30000);
    if (!done) return fail('answer');
    report({ kind: 'answered', samples, storage: JSON.stringify({ ...localStorage }), answer: answer()?.textContent ?? '' });
  } catch (error) {
    report({ kind: 'failed', step: 'exception', error: String(error) });
  }
})();
