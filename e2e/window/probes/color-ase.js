// Opens the colour lab, keeps coral as a swatch and downloads the swatches for InDesign, then
// reports what the status says once the shell has answered.
(async () => {
  const report = (message) => window.webkit.messageHandlers.typesteadTestReport.postMessage(message);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const button = (name) => [...document.querySelectorAll('.color-lab button')].find((b) => b.textContent.trim() === name);
  const until = async (check, what) => {
    for (const deadline = Date.now() + 30000; !check(); await sleep(100)) {
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    }
  };
  try {
    location.hash = '#/color';
    await until(() => button('save as a swatch'), 'the colour lab');
    button('save as a swatch').click();
    await until(() => button('download for indesign (.ase)') && !button('download for indesign (.ase)').disabled, 'the download button');
    button('download for indesign (.ase)').click();
    const status = () => document.querySelector('.color-lab [role="status"]')?.textContent ?? '';
    await until(() => /^Saved to |was not saved/.test(status()), 'the save outcome');
    report({ kind: 'status', text: status() });
  } catch (error) {
    report({ kind: 'error', message: String(error) });
  }
})();
