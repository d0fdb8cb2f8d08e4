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
  // One 11 x 17 in page (792 x 1224 pt) with a line of text, cross-reference offsets computed.
  function tallPagePdf() {
    const stream = 'BT /F1 24 Tf 72 1100 Td (Anatomy of a letter) Tj ET';
    const objects = [
      '<< /Type /Catalog /Pages 2 0 R >>',
      '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
      '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 792 1224] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
      `<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`,
      '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    ];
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

    // A PDF chosen with "+ file": its first page is drawn as a picture off the page's thread and attached.
    const input = drawer.querySelector('input[data-testid="file-input"]');
    const files = new DataTransfer();
    files.items.add(new File([tallPagePdf()], 'poster.pdf', { type: 'application/pdf' }));
    input.files = files.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
    if (!(await until(() => drawer.querySelector('[data-testid="image-chip"] img'), 60000))) return fail('pdf picture');
    const src = drawer.querySelector('[data-testid="image-chip"] img').getAttribute('src') ?? '';
    const picture = new Image();
    picture.src = src;
    await picture.decode();
    report({ kind: 'pdf-attached', type: src.slice(5, src.indexOf(';')), width: picture.naturalWidth, height: picture.naturalHeight, brief: drawer.querySelector('textarea[aria-label="your brief"]').value, notice: drawer.querySelector('.vision-notice')?.textContent ?? '' });
  } catch (error) {
    report({ kind: 'failed', step: 'exception', error: String(error) });
  }
})();
