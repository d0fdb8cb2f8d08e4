// Runs in the app's page after stage-common.js: sets "AV Ya" in Debian's Inter variable font with
// the kerning helper shown, then takes the AV marker's suggested nudge from the keyboard (the test
// presses the real keys), saves the kit, and takes the nudge back the same way.
(async () => {
  const { report, reportError, sleep, text, until, click, markers, setWordmark, wordmark, openInter } = stageProbe;
  const marker = () => document.querySelector('.marker[data-pair="AV"]');
  const noteButton = () => document.querySelector('.marker-tip[role="tooltip"] button');
  const verdict = () => marker()?.dataset.verdict;
  // Where the wordmark draws V after A, in em: the step from A's left edge to V's, whether V
  // follows in the same text or after the nudged A's own span.
  const drawnStep = () => {
    const box = wordmark();
    const pair = box.querySelector('.wordmark-pair');
    const [a, aAt] = pair ? [pair.firstChild, 0] : [box.firstChild, 0];
    const [v, vAt] = pair ? [pair.nextSibling, 0] : [box.firstChild, 1];
    const left = (node, at) => {
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + 1);
      return range.getBoundingClientRect().left;
    };
    return (left(v, vAt) - left(a, aAt)) / parseFloat(getComputedStyle(box).fontSize);
  };
  // Opens the AV note from the keyboard's side: the marker focused, the test's Tab then reaches the
  // note's button.
  const focusMarker = async (kind) => {
    marker().focus();
    await until(() => noteButton(), 10000, "the AV marker's note");
    report({ kind, button: noteButton().textContent });
    await until(() => document.activeElement === noteButton(), 30000, "Tab to reach the note's button");
    report({ kind: `${kind}-tabbed` });
  };
  try {
    const fontId = await openInter();
    setWordmark('AV Ya');
    await until(() => markers().length === 2, 20000, 'two markers');
    await sleep(500);
    const before = markers();
    report({ kind: 'open', fontId, before, step: drawnStep(), size: parseFloat(getComputedStyle(wordmark()).fontSize) });
    // Keys reach the page once the test has given the window the keyboard.
    await until(() => document.hasFocus(), 30000, 'the window to get the keyboard');

    await focusMarker('note');
    await until(() => verdict() === 'kiss' && document.querySelector('.stage .wordmark-pair'), 20000, 'the nudge on the wordmark');
    await sleep(300);
    const after = Number(document.querySelector('.marker-tip [data-after]').getAttribute('data-after'));
    const line = document.querySelector('.marker-tip [data-after]').textContent;
    const step = drawnStep();
    await click(/^↗ kit$/, 'the kit button');
    await until(() => /✓ kit saved|kit failed/.test(text('.tuning-status')), 60000, 'the kit');
    report({ kind: 'nudged', verdict: verdict(), after, line, step, kit: text('.tuning-status') });

    await focusMarker('again');
    await until(() => verdict() === before[0].verdict && !document.querySelector('.stage .wordmark-pair'), 20000, 'the nudge undone');
    report({ kind: 'undone', verdict: verdict(), markers: markers() });
  } catch (error) {
    reportError(error);
  }
})();
