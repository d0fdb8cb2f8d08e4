// Runs in the app's page: opens the first TY 110 lesson in the mentor, hands Check my file a PDF
// made here, and reports the final verdict and where pdf.js read it (its worker, or the page's thread).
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

  // One 11 x 17 in page (792 x 1224 pt) with a line of text, cross-reference offsets computed.
  function onePagePdf() {
    const objects = [
      '<< /Type /Catalog /Pages 2 0 R >>',
      '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
      '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 792 1224] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
      null,
      '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    ];
    const stream = 'BT /F1 24 Tf 72 1100 Td (Anatomy of a letter) Tj ET';
    objects[3] = `<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`;
    let pdf = '%PDF-1.4\n';
    const offsets = [];
    objects.forEach((body, i) => {
      offsets.push(pdf.length);
      pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
    });
    const xref = pdf.length;
    pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
    for (const o of offsets) pdf += `${String(o).padStart(10, '0')} 00000 n \n`;
    pdf += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
    return new TextEncoder().encode(pdf);
  }

  try {
    const mentor = await until(() => document.querySelector('[role="dialog"][aria-label="the mentor"]'), 60000);
    (await until(() => byText('.mentor-classes button', /TY 110/), 30000)).click();
    (await until(() => byText('nav[aria-label="assignments"] button', /Anatomy/), 30000)).click();
    const input = await until(() => mentor.querySelector('input[aria-label="choose a file to check"]'), 30000);
    const files = new DataTransfer();
    files.items.add(new File([onePagePdf()], 'Smith_Anatomy.pdf', { type: 'application/pdf' }));
    input.files = files.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
    const result = await until(() => mentor.querySelector('[data-testid="file-report"]'), 90000);
    // The report is refined pass by pass: it is final once the reading is over.
    await until(() => !mentor.querySelector('section[aria-label="Check my file"] [role="status"]'), 90000);
    report({
      kind: 'file-check',
      verdict: result.dataset.verdict,
      thread: result.dataset.thread ?? null,
      summary: result.querySelector('.mentor-muted')?.textContent ?? '',
      checks: [...result.querySelectorAll('[data-check]')].map((c) => [c.dataset.check, c.dataset.result]),
    });
  } catch (error) {
    report({ kind: 'error', message: String(error?.stack ?? error) });
  }
})();
